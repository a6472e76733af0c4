#include "products/ProductList.h"

#include "products/TaxPrice.h"
#include "textio/ShiftJis.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <vector>

namespace {

// Header names as they are compared: compatibility forms folded, case folded, no blanks.
QString foldName(const QString &name)
{
    QString s = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    s.remove(u' ');
    s.remove(u'\t');
    s.remove(u'\u3000');
    return s;
}

const QHash<QString, ProductColumn> &knownNames()
{
    static const QHash<QString, ProductColumn> names = [] {
        QHash<QString, ProductColumn> h;
        const auto add = [&h](ProductColumn c, std::initializer_list<const char16_t *> list) {
            for (const char16_t *n : list)
                h.insert(foldName(QString::fromUtf16(n)), c);
        };
        add(ProductColumn::Jan,
            {u"JAN", u"JANコード", u"JAN CODE", u"バーコード", u"barcode", u"EAN", u"EANコード"});
        add(ProductColumn::Maker, {u"メーカー", u"メーカー名", u"maker", u"manufacturer"});
        add(ProductColumn::ProductName,
            {u"品名", u"商品名", u"name", u"product name", u"product", u"item name"});
        add(ProductColumn::Spec, {u"規格", u"spec", u"size"});
        add(ProductColumn::Price, {u"売価", u"価格", u"税込", u"税込価格", u"税込売価", u"price"});
        add(ProductColumn::NetPrice,
            {u"本体価格", u"税抜", u"税抜価格", u"税抜売価", u"net price"});
        add(ProductColumn::TaxRate, {u"税率", u"tax rate", u"tax"});
        return h;
    }();
    return names;
}

bool strictUtf8(const QByteArray &bytes, QString &text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The separator of the first line: a tab outside quotes makes it a tab-separated list.
QChar detectSeparator(const QString &text)
{
    bool quoted = false;
    int commas = 0;
    int tabs = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u'\t')
            ++tabs;
        else if (!quoted && c == u',')
            ++commas;
    }
    return tabs > 0 && tabs >= commas ? QChar(u'\t') : QChar(u',');
}

QList<ListRow> splitRows(const QString &text, QChar separator)
{
    QList<ListRow> rows;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        ListRow row;
        row.line = line;
        QString field;
        bool rowEnded = false;
        while (!rowEnded) {
            field.clear();
            if (i < n && text.at(i) == u'"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == u'"') {
                        if (i + 1 < n && text.at(i + 1) == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed)
                    row.unterminatedQuote = true;
            }
            // Unquoted text, or what follows a closing quote before the separator.
            const qsizetype start = i;
            while (i < n) {
                const QChar c = text.at(i);
                if (c == separator || c == u'\r' || c == u'\n')
                    break;
                ++i;
            }
            if (i > start)
                field += QStringView(text).sliced(start, i - start);
            row.fields.append(field);
            if (i < n && text.at(i) == separator) {
                ++i;
                continue;
            }
            if (i < n && text.at(i) == u'\r')
                ++i;
            if (i < n && text.at(i) == u'\n')
                ++i;
            ++line;
            rowEnded = true;
        }
        rows.append(row);
    }
    return rows;
}

QString problemLine(int line, const QString &what)
{
    return QStringLiteral("%1 行目: %2").arg(line).arg(what);
}

QString janMessage(JanProblem problem)
{
    switch (problem) {
    case JanProblem::Empty:
        return QStringLiteral("JAN がありません");
    case JanProblem::NotDigits:
        return QStringLiteral("JAN に数字以外の文字があります");
    case JanProblem::WrongLength:
        return QStringLiteral("JAN が 8 桁でも 13 桁でもありません");
    case JanProblem::WrongCheckDigit:
        return QStringLiteral("JAN のチェックデジットが違います");
    case JanProblem::None:
        break;
    }
    return {};
}

// The price text a label shows: blanks, width and a yen mark of the list taken off, since the
// label draws its own yen sign.
QString cleanPrice(const QString &text)
{
    QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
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

QStringList productColumnCaptions()
{
    return {QStringLiteral("JAN"),  QStringLiteral("メーカー"), QStringLiteral("品名"),
            QStringLiteral("規格"), QStringLiteral("売価"),     QStringLiteral("本体価格"),
            QStringLiteral("税率")};
}

ProductListFile parseProductList(const QByteArray &bytes)
{
    ProductListFile list;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        list.encoding = ListEncoding::Utf8WithBom;
        strictUtf8(bytes.mid(3), text);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        list.encoding = ListEncoding::Utf16;
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        text = decoder.decode(bytes.mid(2));
    } else if (strictUtf8(bytes, text)) {
        // Shift-JIS Japanese is almost never valid UTF-8, and plain ASCII reads the same.
        list.encoding = ListEncoding::Utf8;
    } else {
        list.encoding = ListEncoding::ShiftJis;
        text = decodeShiftJis(bytes);
    }
    list.separator = detectSeparator(text);
    list.rows = splitRows(text, list.separator);
    // Rows of nothing but blanks (a spreadsheet's trailing lines) are no products and no errors.
    list.rows.removeIf([](const ListRow &row) {
        return !row.unterminatedQuote
               && std::all_of(row.fields.cbegin(), row.fields.cend(),
                              [](const QString &f) { return f.trimmed().isEmpty(); });
    });
    if (list.rows.isEmpty()) {
        list.problem = QStringLiteral("商品リストに行がありません。");
        return list;
    }
    list.readable = true;
    list.recognised = recogniseHeader(list.header());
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
    if (!list.readable)
        list.problem = QStringLiteral("「%1」: %2").arg(path, list.problem);
    return list;
}

std::optional<ColumnMapping> recogniseHeader(const QStringList &header)
{
    ColumnMapping mapping;
    int named = 0;
    for (int i = 0; i < header.size(); ++i) {
        const auto found = knownNames().constFind(foldName(header.at(i)));
        if (found == knownNames().cend() || mapping[*found] >= 0)
            continue;
        mapping[*found] = i;
        ++named;
    }
    if (!mapping.usable() || named < 2)
        return std::nullopt;
    mapping.firstLineIsHeader = true;
    return mapping;
}

QString headerKey(const QStringList &header)
{
    QStringList folded;
    for (const QString &name : header)
        folded.append(foldName(name));
    return QString::fromLatin1(
        QCryptographicHash::hash(folded.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString mappingToText(const ColumnMapping &mapping)
{
    QStringList columns;
    for (const int c : mapping.columns)
        columns.append(QString::number(c));
    return columns.join(u',') + u';' + (mapping.firstLineIsHeader ? u'1' : u'0');
}

std::optional<ColumnMapping> mappingFromText(const QString &text)
{
    const QStringList parts = text.split(u';');
    if (parts.size() != 2)
        return std::nullopt;
    const QStringList columns = parts.first().split(u',');
    if (columns.size() != kProductColumnCount)
        return std::nullopt;
    ColumnMapping mapping;
    for (int i = 0; i < kProductColumnCount; ++i) {
        bool ok = false;
        const int c = columns.at(i).toInt(&ok);
        if (!ok || c < -1 || c > 10000)
            return std::nullopt;
        mapping.columns[std::size_t(i)] = c;
    }
    if (parts.at(1) != QLatin1String("0") && parts.at(1) != QLatin1String("1"))
        return std::nullopt;
    mapping.firstLineIsHeader = parts.at(1) == QLatin1String("1");
    if (!mapping.usable())
        return std::nullopt;
    return mapping;
}

ProductListCheck checkProductList(const ProductListFile &list, const ColumnMapping &mapping)
{
    ProductListCheck check;
    int needed = 0;
    for (const int c : mapping.columns)
        needed = std::max(needed, c + 1);
    const QStringList captions = productColumnCaptions();
    const auto skip = [&](int line, const QString &what) {
        check.problems.append(problemLine(line, what));
        ++check.skipped;
    };
    check.products.reserve(list.rows.size());
    for (qsizetype r = mapping.firstLineIsHeader ? 1 : 0; r < list.rows.size(); ++r) {
        const ListRow &row = list.rows.at(r);
        if (row.unterminatedQuote) {
            skip(row.line, QStringLiteral("引用符 (\") が閉じていません"));
            continue;
        }
        if (row.fields.size() < needed) {
            skip(row.line, QStringLiteral("項目が足りません (%1 個のところ %2 個)")
                               .arg(needed)
                               .arg(row.fields.size()));
            continue;
        }
        const auto field = [&](ProductColumn c) {
            const int i = mapping[c];
            return i >= 0 ? row.fields.at(i).trimmed() : QString();
        };
        Product p;
        const JanProblem janIssue = janProblem(field(ProductColumn::Jan));
        if (janIssue != JanProblem::None) {
            skip(row.line, janMessage(janIssue));
            continue;
        }
        p.jan = normaliseJan(field(ProductColumn::Jan));
        p.maker = oneLine(field(ProductColumn::Maker));
        p.productName = oneLine(field(ProductColumn::ProductName));
        p.spec = oneLine(field(ProductColumn::Spec));

        const QString price = field(ProductColumn::Price);
        if (!price.isEmpty() && !parseYen(price)) {
            skip(row.line, QStringLiteral("売価が数値ではありません"));
            continue;
        }
        p.price = price.isEmpty() ? QString() : cleanPrice(price);
        const QString net = field(ProductColumn::NetPrice);
        if (!net.isEmpty()) {
            p.netPrice = parseYen(net);
            if (!p.netPrice) {
                skip(row.line, QStringLiteral("本体価格が数値ではありません"));
                continue;
            }
        }
        const QString rate = field(ProductColumn::TaxRate);
        if (!rate.isEmpty()) {
            p.taxRate = parseTaxRate(rate);
            if (!p.taxRate) {
                skip(row.line, QStringLiteral("税率「%1」が 0〜100 の数ではありません").arg(rate));
                continue;
            }
        }
        if (p.netPrice && !p.taxRate && p.price.isEmpty()) {
            // A tax-exclusive price alone must never reach a label as if it were the price.
            skip(row.line, QStringLiteral("本体価格に税率がありません"));
            continue;
        }
        if (!p.taxRate)
            p.netPrice.reset();
        if (!p.netPrice)
            p.taxRate.reset();

        // Label files are Shift-JIS: a text they cannot hold would stop every save of the sheet.
        bool storable = true;
        const std::array<std::pair<ProductColumn, const QString *>, 3> texts = {
            {{ProductColumn::Maker, &p.maker},
             {ProductColumn::ProductName, &p.productName},
             {ProductColumn::Spec, &p.spec}}};
        for (const auto &[column, value] : texts) {
            if (value->contains(QChar::ReplacementCharacter)) {
                skip(row.line,
                     QStringLiteral("%1に読めない文字があります").arg(captions.at(int(column))));
                storable = false;
                break;
            }
            if (const std::optional<QString> bad = firstUnstorable(*value)) {
                skip(row.line, QStringLiteral("%1の「%2」は Shift-JIS で保存できない文字です")
                                   .arg(captions.at(int(column)), *bad));
                storable = false;
                break;
            }
        }
        if (storable)
            check.products.append(p);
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
            unique[*found] = p;
        }
    }
    return unique;
}
