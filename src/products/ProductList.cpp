/*
 * Turns a comma- or tab-separated product list into checked products. CsvRowSource has to be
 * opened first, which settles encoding and separator; next() then decodes and splits the list
 * piece by piece until it returns nothing, and problem() tells a read error from the end. The
 * whole-list functions gather those rows in memory and look for a header. A ColumnMapping, from
 * the header or from saved text, tells checkRow which cell holds which field, and a faulty row
 * becomes a message while the rows after it are still checked.
 */
#include "products/ProductList.h"

#include "products/TaxPrice.h"
#include "textio/ShiftJis.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace shelflabels {

namespace {

// Header names as they are compared: compatibility forms folded, case folded, no blanks and no
// brackets ("売価（税込）" is "売価税込").
QString foldName(const QString &name)
{
    // Normalising comes first so that full-width brackets and half-width kana need no entries of
    // their own below: "ＪＡＮ コード" becomes "janコード".
    QString s = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    s.removeIf([](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'(' || c == u')' || c == u'['
               || c == u']' || c == u'【' || c == u'】' || c == u'「' || c == u'」' || c == u'_'
               || c == u'・' || c == u'<' || c == u'>' || c == u'〈' || c == u'〉';
    });
    return s;
}

struct KnownName {
    ProductColumn column;
    int rank;  // of two columns naming one field, the lower rank wins ("JAN" over "商品コード")
};

// The table of header names, built on first use and shared from then on. Its keys pass through
// foldName just as the header cells do, so the names can be listed with blanks and capitals.
// insert replaces an entry with the same key, so a name listed under two fields would count for
// the later one only.
const QHash<QString, KnownName> &knownNames()
{
    static const QHash<QString, KnownName> names = [] {
        QHash<QString, KnownName> h;
        const auto add = [&h](ProductColumn c, int rank,
                              std::initializer_list<const char16_t *> list) {
            for (const char16_t *n : list)
                h.insert(foldName(QString::fromUtf16(n)), {c, rank});
        };
        add(ProductColumn::Jan, 0,
            {u"JAN", u"JANコード", u"JAN CODE", u"バーコード", u"barcode", u"EAN", u"EANコード",
             u"JANCD"});
        add(ProductColumn::Jan, 1, {u"商品コード", u"商品CD", u"品番コード"});
        add(ProductColumn::Maker, 0, {u"メーカー", u"メーカー名", u"maker", u"manufacturer"});
        add(ProductColumn::ProductName, 0,
            {u"品名", u"商品名", u"name", u"product name", u"product", u"item name"});
        add(ProductColumn::Spec, 0, {u"規格", u"spec", u"size"});
        add(ProductColumn::Spec, 1, {u"入数"});
        add(ProductColumn::Price, 0,
            {u"売価", u"価格", u"単価", u"商品単価", u"販売価格", u"売単価", u"販売単価",
             u"price"});
        add(ProductColumn::PriceWithTax, 0,
            {u"税込", u"税込価格", u"税込売価", u"税込単価", u"税込販売価格", u"売価税込",
             u"価格税込", u"単価税込", u"販売価格税込", u"price with tax"});
        add(ProductColumn::NetPrice, 0,
            {u"本体価格", u"本体", u"税抜", u"税抜価格", u"税抜売価", u"税抜単価", u"売価税抜",
             u"価格税抜", u"単価税抜", u"販売価格税抜", u"net price"});
        add(ProductColumn::TaxRate, 0, {u"税率", u"消費税率", u"tax rate", u"tax"});
        add(ProductColumn::TaxKind, 0, {u"税区分", u"課税区分", u"内外区分", u"税種別"});
        add(ProductColumn::Department, 0, {u"部門コード", u"部門CD", u"部門番号"});
        add(ProductColumn::Department, 1, {u"部門"});
        add(ProductColumn::Department, 2, {u"部門名"});
        add(ProductColumn::Shelf, 0, {u"棚番", u"棚番号"});
        add(ProductColumn::Shelf, 1, {u"ロケーション", u"棚"});
        add(ProductColumn::Copies, 0, {u"枚数", u"発行枚数", u"印刷枚数"});
        add(ProductColumn::Copies, 1, {u"数量"});
        add(ProductColumn::SalePrice, 0, {u"特売価格", u"特売売価", u"特売"});
        add(ProductColumn::SaleFrom, 0, {u"特売開始", u"特売開始日"});
        add(ProductColumn::SaleTo, 0, {u"特売終了", u"特売終了日"});
        add(ProductColumn::Content, 0, {u"内容量"});
        add(ProductColumn::Unit, 0, {u"単位"});
        return h;
    }();
    return names;
}

// The separator of the first line: a tab outside quotes makes it a tab-separated list.
QChar detectSeparator(QStringView text)
{
    bool quoted = false;
    int commas = 0;
    int tabs = 0;
    for (const QChar c : text) {
        // A doubled quote flips the state twice and leaves it as it was, so an escaped quote
        // inside a quoted field needs no case of its own.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u'\t')
            ++tabs;
        else if (!quoted && c == u',')
            ++commas;
    }
    // Tabs win a tie but not a minority: two tabs and two commas give a tab, one tab and three
    // commas give a comma. A line with neither gives a comma and so reads as a single column.
    return tabs > 0 && tabs >= commas ? QChar(u'\t') : QChar(u',');
}

// An unterminated quote keeps a row from counting as blank even when its cells are empty, so that
// checkRow gets to report it.
bool blank(const ListRow &row)
{
    return !row.unterminatedQuote
           && std::all_of(row.cells.cbegin(), row.cells.cend(),
                          [](const QString &f) { return f.trimmed().isEmpty(); });
}

// One row of text from i on. False when the text ends inside the row and more may follow
// (not atEnd): i and line are then as they were.
bool splitRow(const QString &text, qsizetype &i, int &line, QChar separator, bool atEnd,
              ListRow &row)
{
    const qsizetype n = text.size();
    // Position and line count are worked on as copies and written back only when the row is
    // complete. The caller can then add text and split the same row again from its start; row
    // itself may hold some cells after a false.
    qsizetype at = i;
    int lines = line;
    row = ListRow();
    const int firstLine = lines;
    while (true) {
        QString field;
        // A quote opens a quoted field only as the field's first character; further in it is plain
        // text.
        if (at < n && text.at(at) == u'"') {
            ++at;
            bool closed = false;
            while (at < n) {
                const QChar c = text.at(at);
                if (c == u'"') {
                    // Two quotes stand for one: "a""b" in the list gives a"b.
                    if (at + 1 < n && text.at(at + 1) == u'"') {
                        field += u'"';
                        at += 2;
                        continue;
                    }
                    if (at + 1 == n && !atEnd)
                        return false;  // a doubled quote may be cut in two
                    ++at;
                    closed = true;
                    break;
                }
                // Line breaks inside quotes move the count on, so the rows after this one are
                // still named by their line in the file. A "\r\n" counts once, at its "\n".
                if (c == u'\n' || (c == u'\r' && !(at + 1 < n && text.at(at + 1) == u'\n')))
                    ++lines;
                field += c;
                ++at;
            }
            if (!closed) {
                if (!atEnd)
                    return false;
                // The open quote has taken everything up to the end of the list into this field.
                // The row is handed on with a mark so that it is reported rather than lost.
                row.unterminatedQuote = true;
            }
        }
        // Unquoted text, or what follows a closing quote before the separator.
        const qsizetype start = at;
        while (at < n) {
            const QChar c = text.at(at);
            if (c == separator || c == u'\r' || c == u'\n')
                break;
            ++at;
        }
        // With neither a separator nor a line end in sight, the field may go on in the next read.
        if (at == n && !atEnd)
            return false;
        // Added to what the quotes held, so "500"g gives 500g.
        if (at > start)
            field += QStringView(text).sliced(start, at - start);
        row.cells.append(field);
        // Going round again after a separator makes a trailing one yield an empty last cell: "a,"
        // gives "a" and "".
        if (at < n && text.at(at) == separator) {
            ++at;
            continue;
        }
        // "\r", "\n" and "\r\n" each end one row, and the pair is consumed together so that no
        // empty row appears between its halves.
        if (at < n && text.at(at) == u'\r') {
            ++at;
            if (at == n && !atEnd)
                return false;  // "\r\n" may be cut in two
        }
        if (at < n && text.at(at) == u'\n')
            ++at;
        ++lines;
        break;
    }
    // Named by the line the row began on, which differs from the last one when a quoted field
    // spans several lines.
    row.rowName = QStringLiteral("%1 行目").arg(firstLine);
    i = at;
    line = lines;
    return true;
}

// Callers pass -1 as the column when the fault belongs to the row as a whole and not to one cell.
QString problemLine(const ListRow &row, int column, const QString &what)
{
    return QStringLiteral("%1: %2").arg(row.cellName(column), what);
}

// The price text a label shows: blanks, width and a yen mark of the list taken off, since the
// label draws its own yen sign.
QString cleanPrice(const QString &text)
{
    QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
    // The backslash is tested as well because byte 0x5C, drawn as a yen sign in Japanese fonts,
    // can arrive as one. "￥1,280円" becomes "1,280": the comma stays as the list wrote it.
    if (s.startsWith(u'\\') || s.startsWith(u'\u00A5'))
        s = s.mid(1).trimmed();
    if (s.endsWith(u'円'))
        s = s.chopped(1).trimmed();
    return s;
}

// The first character of text that a label file cannot hold, as firstUnencodableCharacter finds
// it, with what each character gave remembered: a list of 100,000 lines holds a few thousand
// different characters, and asking the converter for every field took most of an import.
std::optional<QString> firstUnstorable(const QString &text)
{
    enum : quint8 { Unknown, Storable, Unstorable };
    // One entry for each UTF-16 code unit, so any character indexes it without a range check. Each
    // thread fills a table of its own, which saves a lock.
    thread_local std::vector<quint8> known(0x10000, Unknown);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            continue;
        if (c.isSurrogate())
            return firstUnencodableCharacter(text.mid(i));  // code page 932 has none of them
        quint8 &state = known[c.unicode()];
        if (state == Unknown)
            state = firstUnencodableCharacter(QString(c)) ? Unstorable : Storable;
        if (state == Unstorable)
            return QString(c);
    }
    return std::nullopt;
}

// A label holds one line of text: a line break or tab inside a quoted field becomes one space,
// as pasting into an entry box makes it, and any other control character is dropped.
QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Skipping the "\r" of a pair leaves its "\n" to make the space, so "A\r\nB" becomes "A B"
        // with one space and not two.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\r' || c == u'\n' || c == u'\t')
            line += u' ';
        else if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line.trimmed();
}

}  // namespace

// What the reader keeps between calls. The part of text from at on is decoded but not yet split,
// and line is the number of the line that starts there. Once atEnd is set, nothing more will be
// added to text. An empty problem means that no failure has happened so far.
struct CsvRowSource::State {
    std::unique_ptr<QIODevice> device;
    QString problem;
    QString path;
    ListEncoding encoding = ListEncoding::ShiftJis;
    QChar separator = u',';
    std::optional<QStringDecoder> decoder;  // UTF-8 and UTF-16; Shift-JIS is cut at line ends
    QByteArray pending;                     // Shift-JIS bytes after the last line end read
    QString text;
    qsizetype at = 0;
    int line = 1;
    bool atEnd = false;
    qint64 read = 0;
    qint64 size = 0;
    // Bytes asked for in one read, 1 MiB to begin with; next() raises it for rows that do not fit.
    qint64 chunk = 1 << 20;

    // More text at the end of text, the part already split dropped. False at the end of the
    // file or on a read error (problem says which).
    bool refill()
    {
        if (atEnd)
            return false;
        // Only finished rows are dropped. The start of an unfinished one moves to the front, and
        // the new text joins on to it.
        if (at > 0) {
            text.remove(0, at);
            at = 0;
        }
        const QByteArray bytes = device->read(chunk);
        // A list from memory sits in a QBuffer, which is no QFileDevice, so this test applies to
        // files only.
        if (const auto *file = qobject_cast<QFileDevice *>(device.get());
            file && file->error() != QFileDevice::NoError) {
            problem =
                QStringLiteral("商品リスト「%1」を読めません。\n%2").arg(path, file->errorString());
            atEnd = true;
            return false;
        }
        read += bytes.size();
        // An empty read counts as the end too, so a device that does not report its end beforehand
        // cannot keep the callers' loops going.
        const bool last = bytes.isEmpty() || device->atEnd();
        if (decoder) {
            // The decoder keeps the bytes of a character cut by the end of a read and completes it
            // on the next call, so these encodings need no cut at a line end.
            text += decoder->decode(bytes);
        } else {
            pending += bytes;
            // A line feed byte is never part of a two-byte Shift-JIS character.
            const qsizetype cut = last ? pending.size() : pending.lastIndexOf('\n') + 1;
            // With no line feed in pending, lastIndexOf gives -1 and cut is 0: nothing is decoded
            // yet and the bytes wait for the next read.
            if (cut > 0) {
                text += decodeShiftJis(QByteArrayView(pending).first(cut));
                pending.remove(0, cut);
            }
        }
        if (last) {
            if (!pending.isEmpty())
                text += decodeShiftJis(pending);
            pending.clear();
            atEnd = true;
        }
        // True says that the read went well, not that text has grown: Shift-JIS bytes without a
        // line feed add nothing. Callers therefore look at text again and ask once more.
        return true;
    }
};

CsvRowSource::CsvRowSource() : m_state(std::make_unique<State>()) {}

// Defined here because State is complete only in this file, and unique_ptr needs the complete type
// to delete it.
CsvRowSource::~CsvRowSource() = default;

bool CsvRowSource::open(const QString &path)
{
    State &s = *m_state;
    s.path = path;
    // isFile is false for a directory as well as for a missing path, so both are reported as not
    // found.
    if (!QFileInfo(path).isFile()) {
        s.problem = QStringLiteral("商品リスト「%1」が見つかりません。").arg(path);
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        s.problem =
            QStringLiteral("商品リスト「%1」を読めません。\n%2").arg(path, file->errorString());
        return false;
    }
    // Checked before openDevice, which may read the file from end to end to find its encoding.
    if (file->size() > kMaxProductListBytes) {
        s.problem = QStringLiteral("「%1」は商品リストとしては大きすぎます。").arg(path);
        return false;
    }
    s.device = std::move(file);
    return openDevice();
}

// Reads a list already in memory through the same steps as a file. The path stays empty, as no
// file stands behind it.
bool CsvRowSource::openBytes(const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_state->device = std::move(buffer);
    return openDevice();
}

bool CsvRowSource::openDevice()
{
    State &s = *m_state;
    QIODevice &device = *s.device;
    s.size = device.size();
    // peek leaves the position at the start, so the UTF-8 test below sees the list from its first
    // byte.
    const QByteArray head = device.peek(3);
    qint64 skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        s.encoding = ListEncoding::Utf8WithBom;
        skip = 3;
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        s.encoding = ListEncoding::Utf16;
        skip = 2;
    } else {
        // Shift-JIS Japanese is almost never valid UTF-8, and plain ASCII reads the same; the
        // whole file is looked at once, a chunk at a time, before any row is read.
        QStringDecoder utf8(QStringConverter::Utf8);
        bool valid = true;
        while (valid) {
            const QByteArray bytes = device.read(s.chunk);
            if (bytes.isEmpty())
                break;
            // One decoder serves all chunks, so a character that straddles two of them does not
            // count as an error.
            const QString decoded = utf8.decode(bytes);
            valid = !utf8.hasError();
        }
        // A failed read returns no bytes and ends the loop just as the end of the file does.
        // Without this test, a file that could be read only in part might pass for valid UTF-8.
        if (const auto *file = qobject_cast<QFileDevice *>(&device);
            file && file->error() != QFileDevice::NoError) {
            s.problem = QStringLiteral("商品リスト「%1」を読めません。\n%2")
                            .arg(s.path, device.errorString());
            return false;
        }
        valid = valid && !utf8.hasError();
        s.encoding = valid ? ListEncoding::Utf8 : ListEncoding::ShiftJis;
        // The test has used up the device, so the rows need it back at the start.
        if (!device.seek(0)) {
            s.problem = QStringLiteral("商品リスト「%1」を読めません。").arg(s.path);
            return false;
        }
    }
    if (skip > 0)
        device.read(skip);
    // Starts at the length of the byte order mark, so that done() can reach total() for lists that
    // have one.
    s.read = skip;
    if (s.encoding == ListEncoding::Utf16)
        s.decoder.emplace(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                      : QStringConverter::Utf16BE);
    else if (s.encoding != ListEncoding::ShiftJis)
        s.decoder.emplace(QStringConverter::Utf8);
    // Reads ahead until there is a line feed for detectSeparator to stop at. Text without one ends
    // the loop at 1,048,576 UTF-16 units, or at the end of the list.
    while (!s.atEnd && !s.text.contains(u'\n') && s.text.size() < (1 << 20))
        s.refill();
    if (!s.problem.isEmpty())
        return false;
    s.separator = detectSeparator(s.text);
    return true;
}

std::optional<ListRow> CsvRowSource::next()
{
    State &s = *m_state;
    // Nothing has been opened, or open() failed before it had a device.
    if (!s.device)
        return std::nullopt;
    ListRow row;
    bool cut = false;  // this row was cut by the end of a read before
    while (true) {
        // False stands for the end of the list and for a read error alike; the caller tells them
        // apart by problem().
        if (s.at >= s.text.size() && !s.refill())
            return std::nullopt;
        if (s.at >= s.text.size())
            continue;
        if (!splitRow(s.text, s.at, s.line, s.separator, s.atEnd, row)) {
            // A row longer than a read: read twice as much each time, so one long row costs
            // reads in proportion to its length, not to its square. A row merely cut by the
            // end of a read needs one more read of the usual size.
            if (cut)
                s.chunk *= 2;
            cut = true;
            // Only a read error can end up here, because splitRow completes every row once atEnd
            // is set. The part of the row read so far is given up.
            if (!s.refill())
                return std::nullopt;
            continue;
        }
        // The chunk keeps the size it has grown to. For a first row of 5 MiB of ASCII text, reads
        // of 1, 1, 2 and 4 MiB are enough.
        cut = false;
        // Blank rows are passed over, but splitRow has counted their lines, so later rows keep
        // their right line numbers.
        if (!blank(row))
            return row;
    }
}

QString CsvRowSource::problem() const { return m_state->problem; }
// Counts bytes taken from the device, not rows handed out, so a list shorter than 1 MiB stands at
// its total before the first row is returned.
qint64 CsvRowSource::done() const { return m_state->read; }
qint64 CsvRowSource::total() const { return m_state->size; }
ListEncoding CsvRowSource::encoding() const { return m_state->encoding; }
QChar CsvRowSource::separator() const { return m_state->separator; }

// checkRow picks a caption by int(column), so these have to stay in the order of the ProductColumn
// enum, with one entry for each column.
QStringList productColumnCaptions()
{
    return {QStringLiteral("JAN"),      QStringLiteral("メーカー"), QStringLiteral("品名"),
            QStringLiteral("規格"),     QStringLiteral("売価"),     QStringLiteral("本体価格"),
            QStringLiteral("税率"),     QStringLiteral("税込価格"), QStringLiteral("税区分"),
            QStringLiteral("部門"),     QStringLiteral("棚番"),     QStringLiteral("枚数"),
            QStringLiteral("特売価格"), QStringLiteral("特売開始"), QStringLiteral("特売終了"),
            QStringLiteral("内容量"),   QStringLiteral("単位")};
}

ProductListFile parseProductList(const QByteArray &bytes)
{
    CsvRowSource source;
    ProductListFile list;
    // When opening fails, no rows are gathered and the list is reported below as having none.
    if (source.openBytes(bytes)) {
        while (std::optional<ListRow> row = source.next())
            list.rows.append(std::move(*row));
    }
    list.encoding = source.encoding();
    list.separator = source.separator();
    if (list.rows.isEmpty()) {
        list.problem = QStringLiteral("商品リストに行がありません。");
        return list;
    }
    list.readable = true;
    // A missing header is no failure: the list stays readable, and headerRow and recognised keep
    // their defaults.
    if (const auto found = findHeader(list.rows)) {
        list.headerRow = found->first;
        list.recognised = found->second;
    }
    return list;
}

ProductListFile readProductListFile(const QString &path)
{
    ProductListFile list;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        list.problem = QStringLiteral("商品リスト「%1」が見つかりません。").arg(path);
        return list;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        list.problem =
            QStringLiteral("商品リスト「%1」を読めません。\n%2").arg(path, file.errorString());
        return list;
    }
    // Asking for one byte more than the limit shows that a file is too large without reading all
    // of it.
    const QByteArray bytes = file.read(kMaxProductListBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        list.problem =
            QStringLiteral("商品リスト「%1」を読めません。\n%2").arg(path, file.errorString());
        return list;
    }
    if (bytes.size() > kMaxProductListBytes) {
        list.problem = QStringLiteral("「%1」は商品リストとしては大きすぎます。").arg(path);
        return list;
    }
    list = parseProductList(bytes);
    // parseProductList sees only bytes, so the path is put in front of its message here.
    if (!list.readable)
        list.problem = QStringLiteral("「%1」: %2").arg(path, list.problem);
    return list;
}

// Maps columns to fields by their header names and returns nothing for a row that does not look
// like a header. Unknown names are passed over, so extra columns do no harm.
std::optional<ColumnMapping> recogniseHeader(const QStringList &header)
{
    ColumnMapping mapping;
    std::array<int, kProductColumnCount> ranks{};
    int named = 0;
    for (int i = 0; i < header.size(); ++i) {
        const auto found = knownNames().constFind(foldName(header.at(i)));
        if (found == knownNames().cend())
            continue;
        const std::size_t c = std::size_t(found->column);
        // A column already taken gives way only to a lower rank; between equal ranks the first
        // stays. With "商品コード" followed by "JAN", the JAN field moves to the second column, and
        // named still counts it once.
        if (mapping.columns[c] >= 0 && ranks[c] <= found->rank)
            continue;
        if (mapping.columns[c] < 0)
            ++named;
        mapping.columns[c] = i;
        ranks[c] = found->rank;
    }
    // At least two different fields must be named, so a line that merely contains the word "JAN"
    // is not taken for a header.
    if (!mapping.usable() || named < 2)
        return std::nullopt;
    mapping.firstLineIsHeader = true;
    return mapping;
}

std::optional<std::pair<qsizetype, ColumnMapping>> findHeader(const QList<ListRow> &rows)
{
    // Titles or dates may stand above the header, so the first few rows are tried in turn and the
    // first match wins. The row's index goes back with the mapping, because checkProductList
    // starts after it.
    for (qsizetype r = 0; r < std::min<qsizetype>(rows.size(), kHeaderSearchRows); ++r) {
        if (const std::optional<ColumnMapping> mapping = recogniseHeader(rows.at(r).cells))
            return std::make_pair(r, *mapping);
    }
    return std::nullopt;
}

QString headerKey(const QStringList &header)
{
    QStringList folded;
    for (const QString &name : header)
        folded.append(foldName(name));
    // The U+001F between the names keeps "ab", "c" apart from "a", "bc". Folding makes headers
    // that differ only in width, case or blanks share a key, while the same names in another order
    // get a different one.
    return QString::fromLatin1(
        QCryptographicHash::hash(folded.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString mappingToText(const ColumnMapping &mapping)
{
    QStringList columns;
    for (const int c : mapping.columns)
        columns.append(QString::number(c));
    // Column numbers counted from 0 in the order of the enum, with -1 for a field that has no
    // column, then a semicolon and the header flag. mappingFromText reads this form back.
    return columns.join(u',') + u';' + (mapping.firstLineIsHeader ? u'1' : u'0');
}

std::optional<ColumnMapping> mappingFromText(const QString &text)
{
    const QStringList parts = text.split(u';');
    if (parts.size() != 2)
        return std::nullopt;
    const QStringList columns = parts.first().split(u',');
    // Seven columns were all there were before shelves and sales.
    if (columns.size() < 7 || columns.size() > kProductColumnCount)
        return std::nullopt;
    // A shorter text fills only the first entries and leaves the others at their defaults. The
    // numbers go by position, so a new column has to be added at the end of the enum or saved
    // mappings would shift.
    ColumnMapping mapping;
    for (int i = 0; i < columns.size(); ++i) {
        bool ok = false;
        const int c = columns.at(i).toInt(&ok);
        if (!ok || c < -1 || c > 10000)
            return std::nullopt;
        mapping.columns[std::size_t(i)] = c;
    }
    if (parts.at(1) != QLatin1String("0") && parts.at(1) != QLatin1String("1"))
        return std::nullopt;
    mapping.firstLineIsHeader = parts.at(1) == QLatin1String("1");
    // The numbers can be well formed and still not make a mapping that works, so the text has to
    // pass the same test as a recognised header.
    if (!mapping.usable())
        return std::nullopt;
    return mapping;
}

// Tells which fields a list can give, judged by its columns alone; the given flags that checkRow
// sets tell which ones a single row did fill. The three price columns share one flag, since any of
// them settles the price.
quint32 fieldsOfMapping(const ColumnMapping &mapping)
{
    quint32 fields = 0;
    const auto add = [&](ProductColumn c, quint32 field) {
        if (mapping[c] >= 0)
            fields |= field;
    };
    add(ProductColumn::Maker, GivesMaker);
    add(ProductColumn::ProductName, GivesName);
    add(ProductColumn::Spec, GivesSpec);
    add(ProductColumn::Price, GivesPrice);
    add(ProductColumn::NetPrice, GivesPrice);
    add(ProductColumn::PriceWithTax, GivesPrice);
    add(ProductColumn::TaxRate, GivesTaxRate);
    // The tax kind counts as a source of the rate because checkRow takes 0 percent from 非課税 and
    // 免税.
    add(ProductColumn::TaxKind, GivesTaxRate);
    add(ProductColumn::Department, GivesDepartment);
    add(ProductColumn::Shelf, GivesShelf);
    add(ProductColumn::Copies, GivesCopies);
    add(ProductColumn::SalePrice, GivesSalePrice);
    add(ProductColumn::SaleFrom, GivesSaleFrom);
    add(ProductColumn::SaleTo, GivesSaleTo);
    add(ProductColumn::Content, GivesContent);
    add(ProductColumn::Unit, GivesUnit);
    return fields;
}

QDate parseListDate(const QString &text)
{
    const QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (s.isEmpty())
        return {};
    bool digits = true;
    for (const QChar c : s)
        digits = digits && c >= u'0' && c <= u'9';
    // Eight digits are a date written without separators, "20270110" for 2027-01-10, and have to
    // be told apart before the day numbers. Seven digits fit neither form and fail at the split
    // below.
    if (digits && s.size() == 8)
        return QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.right(2).toInt());
    if (digits && s.size() <= 6) {
        // A spreadsheet's day number: day 1 is 1900-01-01 and day 60 the 29th of February
        // 1900 that never was, so from day 61 on the days count from 1899-12-30.
        const int day = s.toInt();
        if (day < 61)
            return {};
        // Day 61 comes out as 1900-03-01, and 46397 as 2027-01-10.
        return QDate(1899, 12, 30).addDays(day);
    }
    // A spreadsheet's date cell may come with its time ("2027-01-10 00:00:00").
    QString date = s.section(u' ', 0, 0).section(u'T', 0, 0);
    // All the separators become slashes so that one split serves every form: "2027年1月10日" turns
    // into "2027/1/10".
    date.replace(u'年', u'/');
    date.replace(u'月', u'/');
    date.remove(u'日');
    date.replace(u'-', u'/');
    date.replace(u'.', u'/');
    const QStringList parts = date.split(u'/');
    if (parts.size() != 3)
        return {};
    bool ok[3] = {};
    const int y = parts.at(0).toInt(&ok[0]);
    const int m = parts.at(1).toInt(&ok[1]);
    const int d = parts.at(2).toInt(&ok[2]);
    // The year must come first and have four digits, so "27/1/10" and "1/10/2027" are refused
    // instead of being guessed at.
    if (!ok[0] || !ok[1] || !ok[2] || parts.at(0).size() != 4)
        return {};
    // An impossible day such as 2027/2/30 makes an invalid QDate, which the caller tests for.
    return QDate(y, m, d);
}

// Gives the product with flags for the fields the row filled, or a message about the first fault
// met. The checks run in a fixed order, so a row with several faults names only one of them.
std::variant<ImportRow, QString> checkRow(const ListRow &row, const ColumnMapping &mapping)
{
    if (row.unterminatedQuote)
        return problemLine(row, -1, QStringLiteral("引用符 (\") が閉じていません"));
    // A spreadsheet leaves trailing empty cells out; a CSV line with too few fields is damaged.
    if (row.cellNames.isEmpty()) {
        // The rightmost mapped column decides: with columns 0, 2 and 5 in use, a row needs six
        // cells.
        int needed = 0;
        for (const int c : mapping.columns)
            needed = std::max(needed, c + 1);
        if (row.cells.size() < needed)
            return problemLine(row, -1,
                               QStringLiteral("項目が足りません (%1 個のところ %2 個)")
                                   .arg(needed)
                                   .arg(row.cells.size()));
    }
    const auto field = [&](ProductColumn c) {
        // An unmapped field and a cell missing at the end of a row both read as empty, which below
        // means not given.
        const int i = mapping[c];
        return i >= 0 && i < row.cells.size() ? row.cells.at(i).trimmed() : QString();
    };
    const auto at = [&](ProductColumn c, const QString &what) {
        return problemLine(row, mapping[c], what);
    };
    ImportRow out;
    Product &p = out.product;
    const JanProblem janIssue = janProblem(field(ProductColumn::Jan));
    if (janIssue != JanProblem::None)
        return at(ProductColumn::Jan, janProblemText(janIssue));
    p.jan = normaliseJan(field(ProductColumn::Jan));

    const QStringList captions = productColumnCaptions();
    // Label files are Shift-JIS: a text they cannot hold would stop every save of the sheet.
    const std::array<std::tuple<ProductColumn, QString *, ImportField>, 5> texts = {
        {{ProductColumn::Maker, &p.maker, GivesMaker},
         {ProductColumn::ProductName, &p.productName, GivesName},
         {ProductColumn::Spec, &p.spec, GivesSpec},
         {ProductColumn::Content, &p.content, GivesContent},
         {ProductColumn::Unit, &p.unit, GivesUnit}}};
    // An empty cell leaves its flag out of given, so a caller can tell a field the row left blank
    // from one it filled.
    for (const auto &[column, value, given] : texts) {
        *value = oneLine(field(column));
        if (value->isEmpty())
            continue;
        // U+FFFD is what decoding leaves where bytes could not be read. It is tested before the
        // Shift-JIS check so that the message speaks of unreadable text.
        if (value->contains(QChar::ReplacementCharacter))
            return at(column,
                      QStringLiteral("%1に読めない文字があります").arg(captions.at(int(column))));
        if (const std::optional<QString> bad = firstUnstorable(*value))
            return at(column, QStringLiteral("%1の「%2」は Shift-JIS で保存できない文字です")
                                  .arg(captions.at(int(column)), *bad));
        out.given |= given;
    }
    // Department and shelf are brought to one line as well, but are not held to the Shift-JIS rule
    // of the label texts above.
    for (const auto &[column, value, given] :
         {std::tuple{ProductColumn::Department, &p.department, GivesDepartment},
          std::tuple{ProductColumn::Shelf, &p.shelf, GivesShelf}}) {
        *value = oneLine(field(column));
        if (!value->isEmpty())
            out.given |= given;
    }

    const QString copies = field(ProductColumn::Copies);
    // An empty cell leaves the default of one label. A 0 is a valid entry and is kept, since it
    // stops jobs from printing the product.
    if (!copies.isEmpty()) {
        const std::optional<qint64> n = parseYen(copies);
        if (!n || *n > 999 || copies.contains(u','))
            return at(ProductColumn::Copies,
                      QStringLiteral("枚数「%1」が 0〜999 の整数ではありません").arg(copies));
        p.copies = int(*n);
        out.given |= GivesCopies;
    }

    // 税区分: whether the listed price has tax in it, and 非課税 as a rate of its own.
    std::optional<bool> listedWithTax;
    const QString kind = field(ProductColumn::TaxKind).normalized(QString::NormalizationForm_KC);
    if (!kind.isEmpty()) {
        static const QStringList inclusive = {QStringLiteral("内税"), QStringLiteral("税込"),
                                              QStringLiteral("内"), QStringLiteral("込")};
        static const QStringList exclusive = {QStringLiteral("外税"), QStringLiteral("税抜"),
                                              QStringLiteral("本体"), QStringLiteral("外"),
                                              QStringLiteral("抜")};
        if (inclusive.contains(kind)) {
            listedWithTax = true;
        } else if (exclusive.contains(kind)) {
            listedWithTax = false;
        } else if (kind == QStringLiteral("非課税") || kind == QStringLiteral("免税")) {
            // Without tax the listed price is already the final one, so it is treated like a price
            // with tax in it, at a rate of 0.
            listedWithTax = true;
            p.taxRate = 0;
            out.given |= GivesTaxRate;
        } else if (kind != QStringLiteral("課税")) {
            return at(ProductColumn::TaxKind,
                      QStringLiteral("税区分「%1」が分かりません").arg(kind));
        }
    }
    const QString rate = field(ProductColumn::TaxRate);
    // Read after the tax kind, so a rate in its own column replaces the 0 that 非課税 or 免税 has set.
    if (!rate.isEmpty()) {
        p.taxRate = parseTaxRate(rate);
        if (!p.taxRate)
            return at(ProductColumn::TaxRate,
                      QStringLiteral("税率「%1」が 0〜100 の数ではありません").arg(rate));
        out.given |= GivesTaxRate;
    }

    const auto yen = [&](ProductColumn c, const QString &caption,
                         std::optional<qint64> &value) -> std::optional<QString> {
        const QString text = field(c);
        if (text.isEmpty())
            return std::nullopt;
        // Nothing is returned both for an empty cell and for a good number; whether value was set
        // tells the two apart.
        value = parseYen(text);
        if (!value)
            return at(c, QStringLiteral("%1が数値ではありません").arg(caption));
        return std::nullopt;
    };
    std::optional<qint64> listed;
    std::optional<qint64> withTax;
    std::optional<qint64> net;
    std::optional<qint64> sale;
    for (const auto &[column, value] :
         {std::pair{ProductColumn::Price, &listed},
          std::pair{ProductColumn::PriceWithTax, &withTax},
          std::pair{ProductColumn::NetPrice, &net}, std::pair{ProductColumn::SalePrice, &sale}}) {
        if (const std::optional<QString> problem = yen(column, captions.at(int(column)), *value))
            return *problem;
    }
    // Only an explicit false moves the price. With no tax kind, or with 課税, listedWithTax is unset
    // and the listed price counts as including tax. A 売価 of 100 marked 外税, with no 本体価格, becomes a
    // net price of 100 and leaves listed empty.
    if (listed && listedWithTax == false && !net) {
        net = listed;
        listed.reset();
    }
    if (withTax) {
        // A tax-inclusive column wins over a price computed from the one before tax.
        p.price = cleanPrice(field(ProductColumn::PriceWithTax));
        p.priceIncludesTax = true;
    } else if (listed) {
        p.price = cleanPrice(field(ProductColumn::Price));
        p.priceIncludesTax = true;
    } else if (net) {
        // The price text stays empty here, as the list gave no amount with tax in it.
        p.priceIncludesTax = false;
    }
    // Kept beside a tax-inclusive price too: 税込価格 110 and 本体価格 100 give the price text "110" and a
    // netPrice of 100.
    p.netPrice = net;
    if (!p.priceIncludesTax && !p.taxRate) {
        // A tax-exclusive price alone must never reach a label as if it were the price.
        return at(ProductColumn::NetPrice, QStringLiteral("本体価格に税率がありません"));
    }
    if (withTax || listed || net)
        out.given |= GivesPrice;
    if (sale) {
        p.salePrice = sale;
        out.given |= GivesSalePrice;
    }
    for (const auto &[column, date, given, caption] :
         {std::tuple{ProductColumn::SaleFrom, &p.saleFrom, GivesSaleFrom,
                     QStringLiteral("特売開始日")},
          std::tuple{ProductColumn::SaleTo, &p.saleTo, GivesSaleTo,
                     QStringLiteral("特売終了日")}}) {
        const QString text = field(column);
        // A sale may lack its start, its end or both; a missing date stays invalid.
        if (text.isEmpty())
            continue;
        *date = parseListDate(text);
        if (!date->isValid())
            return at(column, QStringLiteral("%1「%2」が日付ではありません").arg(caption, text));
        out.given |= given;
    }
    // Equal dates pass and make a sale of one day, since both ends are inclusive. With only one
    // date there is nothing to compare.
    if (p.saleFrom.isValid() && p.saleTo.isValid() && p.saleTo < p.saleFrom)
        return at(ProductColumn::SaleTo, QStringLiteral("特売終了日が特売開始日より前です"));
    return out;
}

ProductListCheck checkProductList(const ProductListFile &list, const ColumnMapping &mapping)
{
    ProductListCheck check;
    check.products.reserve(list.rows.size());
    // Rows above the header are left out along with it: a headerRow of 2 starts the products at
    // index 3. Without a header, the first row is already a product.
    const qsizetype first = mapping.firstLineIsHeader ? list.headerRow + 1 : 0;
    for (qsizetype r = first; r < list.rows.size(); ++r) {
        auto checked = checkRow(list.rows.at(r), mapping);
        if (const QString *problem = std::get_if<QString>(&checked)) {
            check.problems.append(*problem);
            ++check.skipped;
        } else {
            // Only the product is kept; the flags for the fields the row filled are dropped here.
            check.products.append(std::get<ImportRow>(checked).product);
        }
    }
    return check;
}

QList<Product> uniqueByJan(const QList<Product> &products)
{
    QList<Product> unique;
    QHash<QString, qsizetype> place;
    for (const Product &p : products) {
        const auto found = place.constFind(p.jan);
        if (found == place.cend()) {
            place.insert(p.jan, unique.size());
            unique.append(p);
        } else {
            // The last row for a JAN wins but takes the place of the first: rows A1, B, A2 give
            // A2, B.
            unique[*found] = p;
        }
    }
    return unique;
}

}  // namespace shelflabels
