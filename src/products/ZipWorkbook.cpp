// The two zipped workbook formats: Office Open XML (a workbook part, its relations, shared
// strings, styles and one XML part per sheet) and OpenDocument (every sheet in content.xml).
// Both are read as a stream from the zip, an entry at a time.

#include "products/SpreadsheetFormats.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>
#include <cmath>
#include <expat.h>
#include <optional>
#include <string>
#include <string_view>
#include <unzip.h>

namespace shelflabels {

namespace {

// One zip entry read as XML while it unpacks. finish() tells whether the entry was whole: the
// zip's own checks (its length and checksum) and the XML's. Every loop over its tokens stops at
// an error as well as at the end: on a device that cannot be read on (a damaged deflate stream)
// QXmlStreamReader takes the missing rest for data still to come, and atEnd() stays false.
class ZipXml {
public:
    // A QuaZip has one current entry, so only one ZipXml may be open on the same zip at a time.
    // Finish or destroy one before opening the next.
    explicit ZipXml(QuaZip &zip) : m_file(&zip) {}
    // Names are matched without regard to case, since writers differ in how they spell part names.
    // False when the entry is missing or cannot be opened.
    bool open(const QString &name)
    {
        if (!m_file.getZip()->setCurrentFile(name, QuaZip::csInsensitive))
            return false;
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_xml.setDevice(&m_file);
        m_size = m_file.usize();
        return true;
    }
    QXmlStreamReader &xml() { return m_xml; }
    // Whole when the XML was read to its end without a fault and the zip found none.
    bool finish(bool readToEnd)
    {
        // A caller that stops early on purpose passes false. The XML is then not held to be
        // complete, and only an explicit fail() counts against it.
        const bool xmlWhole = !m_xml.hasError() || (!readToEnd && !m_failed);
        if (readToEnd) {
            // What is left after the document's end must still pass the zip's checksum.
            while (!m_file.atEnd() && m_file.read(qint64(64) * 1024).size() > 0) {
            }
        }
        // The position has to be taken before close(), as position() reports it for the finished
        // sheet afterwards.
        m_read = m_file.pos();
        m_file.close();
        // The unzip library compares the checksum when the entry is closed, and only if all its
        // bytes were read. Hence the order: drain, close, then ask for the error.
        const bool zipWhole = !readToEnd || m_file.getZipError() == UNZ_OK;
        return xmlWhole && zipWhole && !m_failed;
    }
    // For faults that neither the XML reader nor the zip can see, such as a limit passed or an
    // error from another parser. finish() then returns false whatever else it finds.
    void fail() { m_failed = true; }
    // Counted in unpacked bytes, like size(), so the two can be set against each other as
    // progress.
    qint64 position() const { return m_file.isOpen() ? m_file.pos() : m_read; }
    // The entry's bytes as they unpack, for a parser of its own.
    QIODevice &device() { return m_file; }
    qint64 size() const { return m_size; }

private:
    QuaZipFile m_file;
    QXmlStreamReader m_xml;
    bool m_failed = false;
    qint64 m_size = 0;
    qint64 m_read = 0;  // once closed
};

// The _xHHHH_ escapes Office Open XML writes for characters XML cannot carry.
QString unescapeOoxml(const QString &text)
{
    // Most texts hold no escape and are returned without being rebuilt.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters long: "a_x000D_b" gives "a", a carriage return and "b".
        // The scan goes on behind the closing underscore, so "_x005F_x000D_" becomes the literal
        // text "_x000D_" and is not decoded twice.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x'
            && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// How a number in a cell is shown, from the cell's number format.
enum class NumberShown : quint8 { Plain, Date, Time, Percent };

// Reduces the code to the letters that tell its kind and tests those. yyyy"年"m"月" leaves "yyyym",
// a date; [h]:mm leaves "h:mm", a time; [Red]0.00 leaves "0.00", a plain number, because the d of
// the colour name is not taken over.
NumberShown shownByFormatCode(const QString &code)
{
    // Only the first section (positive numbers) counts; texts in quotes, escaped characters
    // and bracketed colours or conditions say nothing about the kind.
    QString bare;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            if (c == u']')
                bracket = false;
            else if (c == u'h' || c == u'H' || c == u'm' || c == u'M' || c == u's' || c == u'S')
                bare += c.toLower();  // [h]:mm elapsed time
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Each of these three characters takes the next one as its operand: shown literally,
            // used for its width, or repeated as filling. That character must not be read as a
            // date letter.
            ++i;
        } else if (c == u';') {
            break;
        } else {
            bare += c.toLower();
        }
    }
    // "General" itself contains e and g, which in Japanese formats stand for the era and its year,
    // so it has to be told apart here.
    if (bare.contains(u'y') || bare.contains(u'd') || bare.contains(u'e') || bare.contains(u'g'))
        return bare.contains(QLatin1String("general")) ? NumberShown::Plain : NumberShown::Date;
    // Tested after the date letters: "yyyy/m/d h:mm" counts as a date, and serialDate adds the
    // time by itself when there is one.
    if (bare.contains(u'h') || bare.contains(u's'))
        return NumberShown::Time;
    // Reached only without hours or seconds, so m means months here; beside them it would mean
    // minutes.
    if (bare.contains(u'm'))
        return NumberShown::Date;
    if (bare.contains(u'%'))
        return NumberShown::Percent;
    return NumberShown::Plain;
}

// The ids below are fixed by the file format and need no format code in the workbook. readStyles
// asks here only for an id the styles part does not define itself. An id that is not listed is
// shown as a plain number.
NumberShown shownByBuiltInFormat(int id)
{
    if (id == 9 || id == 10)
        return NumberShown::Percent;
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36)
        || (id >= 50 && id <= 58))
        return NumberShown::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return NumberShown::Time;
    return NumberShown::Plain;
}

// A date serial as yyyy-MM-dd, with the time when it has one.
QString serialDate(QStringView value, bool date1904, NumberShown shown)
{
    bool ok = false;
    const double serial = value.toDouble(&ok);
    // A value that cannot be a serial keeps its digits, so a wrongly formatted cell still shows
    // its number.
    if (!ok || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return exactNumberText(value);
    qint64 days = qint64(std::floor(serial));
    // A day's fraction is rarely exact in a double, so it is rounded to whole seconds: 0.5 is
    // 43200, or 12:00:00.
    qint64 seconds = qint64(std::nearbyint((serial - double(days)) * 86400.0));
    // Rounding can reach a full day: 0.999999 of a day is 86399.91 seconds and becomes 86400.
    // QTime::addSecs would wrap to midnight without moving the date, so the day is carried here.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // A pure time has no day part: 0.75 is 18:00:00. A time format on a serial of 1 or more goes
    // on and gets its date too.
    if (shown == NumberShown::Time && days == 0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    QDate date;
    // In the 1904 system serial 0 is 1 January 1904. In the other one, 59 is 28 February 1900 and
    // 61 is 1 March, so from 60 on one day is taken off.
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was.
        date = QDate(1899, 12, 31).addDays(days >= 60 ? days - 1 : days);
    }
    QString text = date.toString(Qt::ISODate);
    if (seconds != 0)
        text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// An ISO date and time as a cell shows it: the date alone at midnight.
QString isoDateText(const QString &value)
{
    QString text = value.trimmed();
    const qsizetype t = text.indexOf(u'T');
    if (t < 0)
        return text;
    QString time = text.mid(t + 1);
    // The zone mark is dropped without converting the time.
    if (time.endsWith(u'Z'))
        time.chop(1);
    // Zeros are cut only while a decimal point is there, so "10:30:00" keeps its own.
    // "00:00:00.000" shrinks to "00:00:00." and then loses its point, so that the midnight test
    // below recognises it.
    while (time.endsWith(u'0') && time.contains(u'.'))
        time.chop(1);
    if (time.endsWith(u'.'))
        time.chop(1);
    if (time == QLatin1String("00:00:00") || time == QLatin1String("00:00"))
        return text.left(t);
    return text.left(t) + u' ' + time;
}

// Cells of nothing but spaces count as blank here, and so does a row without cells.
bool blankRow(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(),
                       [](const QString &c) { return c.trimmed().isEmpty(); });
}

// Unlike blankRow, this removes only cells that are truly empty; a cell holding spaces stays.
// Empty cells between filled ones stay as well, since a cell's place in the list is its column.
void dropTrailingEmpty(QStringList &cells)
{
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
}

// "B12" as column 1 and row 12; false for anything else.
bool parseCellReference(QStringView ref, int &column, int &row)
{
    // Letters are read as base 26 with A as 1: "AB" is 1 * 26 + 2 = 28, which is column 27 counted
    // from 0. The limits on letters and digits keep both numbers small, and whatever is left over
    // makes the reference invalid, as do lower case and "$". On failure column and row are left
    // untouched.
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref.at(i) >= u'A' && ref.at(i) <= u'Z' && i < 4)
        c = c * 26 + (ref.at(i++).unicode() - u'A' + 1);
    qint64 r = 0;
    const qsizetype digitsStart = i;
    while (i < ref.size() && ref.at(i) >= u'0' && ref.at(i) <= u'9' && i - digitsStart < 8)
        r = r * 10 + (ref.at(i++).unicode() - u'0');
    if (i != ref.size() || c == 0 || r == 0 || c > kMaxSheetColumns || r > kMaxSheetRows)
        return false;
    column = int(c - 1);
    row = int(r);
    return true;
}

// ---- Office Open XML ----

const QString kPackageRelations = QStringLiteral("_rels/.rels");

// The slash is kept, so a target can be appended directly: "xl/workbook.xml" gives "xl/".
QString partDirectory(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" has its relations in "xl/_rels/workbook.xml.rels". Without a slash the index
// is -1, and the same expressions give "_rels/" in front of the whole name.
QString relationsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
           + QStringLiteral(".rels");
}

// A relation's target as a part name: relative to the part's folder unless it starts with /.
QString resolveTarget(const QString &fromPart, const QString &target)
{
    QStringList parts;
    // From "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
    // "/xl/styles.xml" becomes "xl/styles.xml". Zip entry names have no leading slash.
    const QString full = target.startsWith(u'/') ? target.mid(1) : partDirectory(fromPart) + target;
    for (const QString &piece : full.split(u'/', Qt::SkipEmptyParts)) {
        // A step up from the top folder is ignored, so the result stays a name inside the zip.
        if (piece == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(u'/');
}

// The type is a URI whose beginning differs between the transitional and the strict form of the
// format, so callers compare only its ending.
struct Relation {
    QString type;
    QString target;  // as a part name
};

// Owns the open zip, which the sheets it hands out go on reading. load() finds the parts and the
// sheet names; the styles and shared strings wait until the first sheet is opened, so listing the
// sheets stays cheap.
class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(const QString &path, std::unique_ptr<QuaZip> zip)
        : m_path(path), m_zip(std::move(zip))
    {
    }

    // Follows the relations from the package to the workbook part and from there to the sheets.
    // False when a step is missing or damaged, or when no worksheet is found.
    bool load()
    {
        QHash<QString, Relation> package;
        if (!readRelations(kPackageRelations, QString(), package))
            return false;
        // The usual place, used when the package relations name no workbook part.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        for (const Relation &r : std::as_const(package))
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = r.target;
        QHash<QString, Relation> relations;
        if (!readRelations(relationsOf(workbookPart), workbookPart, relations))
            return false;
        // Both parts are optional. A name left empty makes its reader succeed with nothing read.
        for (const Relation &r : std::as_const(relations)) {
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                m_sharedStringsPart = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                m_stylesPart = r.target;
        }
        ZipXml entry(*m_zip);
        if (!entry.open(workbookPart))
            return false;
        QXmlStreamReader &xml = entry.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView d = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString id;
                // The element also carries a sheetId, and the relation id is the "id" attribute
                // that has a namespace. Which namespace is not checked, since the strict form of
                // the format uses another one.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                // An unknown id gives an empty relation, whose type fails the test below, so such
                // a sheet is left out.
                const Relation r = relations.value(id);
                // Chart and dialog sheets hold no cells.
                if (r.type.endsWith(QLatin1String("/worksheet"))) {
                    // Names and parts are appended together, so one index serves both lists.
                    m_sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
                    m_sheetParts.append(r.target);
                }
            }
        }
        return entry.finish(true) && !m_sheetParts.isEmpty();
    }

    std::unique_ptr<SheetRows> openSheet(int index) override;

    // A cell's text as the shop sees it, from its type (t), style (s), its value (v) and its
    // inline text (is); false for a cell no spreadsheet writes.
    bool shownValue(QStringView type, int style, const QString &value,
                    const std::optional<QString> &inlineText, QString &shown) const;

    const QString &path() const { return m_path; }
    QuaZip &zip() { return *m_zip; }

private:
    bool damaged()
    {
        m_problem = damagedWorkbookMessage(m_path);
        return false;
    }

    // The relations of source (the package itself when empty), their targets as part names.
    bool readRelations(const QString &part, const QString &source,
                       QHash<QString, Relation> &relations)
    {
        ZipXml entry(*m_zip);
        if (!entry.open(part))
            return false;
        QXmlStreamReader &xml = entry.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = xml.attributes();
                // An external target is an address outside the package and must not be resolved as
                // a part name.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                relations.insert(
                    a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     resolveTarget(source, a.value(QLatin1String("Target")).toString())});
            }
        }
        return entry.finish(true);
    }

    bool readStyles()
    {
        if (m_stylesPart.isEmpty())
            return true;
        ZipXml entry(*m_zip);
        if (!entry.open(m_stylesPart))
            return false;
        QXmlStreamReader &xml = entry.xml();
        // Format codes by id. In a styles part they come before the cell formats, so the table is
        // filled by the time cellXfs is reached.
        QHash<int, NumberShown> custom;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("numFmt")) {
                const QXmlStreamAttributes a = xml.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              shownByFormatCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // A cell's style is the position of its xf in this list. Other lists in the part
                // hold xf elements too, and counting those would shift each style.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("xf")) {
                        const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                        // A format the workbook defines under an id goes before the built-in
                        // meaning of that id.
                        m_cellShown.append(custom.contains(id) ? custom.value(id)
                                                               : shownByBuiltInFormat(id));
                        if (m_cellShown.size() > kMaxSheetRows)
                            entry.fail();
                    }
                    // Moves past the xf with its children, such as an alignment, so that the next
                    // round finds the following xf.
                    xml.skipCurrentElement();
                }
            }
        }
        return entry.finish(true);
    }

    // The text of a shared or inline string: its own text or its runs', never the phonetic
    // reading a Japanese spreadsheet keeps beside it.
    bool readStringItem(QXmlStreamReader &xml, QString &text)
    {
        // Expects the reader on the item's start element and leaves it on the matching end. The
        // loop ends both there and at an error, hence the check at the end.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("t")) {
                text += unescapeOoxml(xml.readElementText());
            } else if (xml.name() == QLatin1String("r")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("t"))
                        text += unescapeOoxml(xml.readElementText());
                    else
                        xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
            m_textUnits += text.size();
            // The count runs on over the shared strings of the whole workbook, so a great many
            // short texts are stopped just as one huge text is.
            if (m_textUnits > kMaxWorkbookTextUnits)
                return false;
        }
        return !xml.hasError();
    }

    bool readSharedStrings()
    {
        if (m_sharedStringsPart.isEmpty())
            return true;
        ZipXml entry(*m_zip);
        if (!entry.open(m_sharedStringsPart))
            return false;
        QXmlStreamReader &xml = entry.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                QString text;
                if (!readStringItem(xml, text)) {
                    // Passing the text limit is no XML error, so the entry has to be told.
                    entry.fail();
                    break;
                }
                // Empty strings are kept as well: cells refer to a string by its position, and
                // leaving one out would shift those after it.
                m_sharedStrings.append(text);
            }
        }
        return entry.finish(true);
    }

    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_sheetParts;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    bool m_date1904 = false;
    bool m_stylesRead = false;
    QList<NumberShown> m_cellShown;
    QStringList m_sharedStrings;
    qint64 m_textUnits = 0;
};

bool XlsxWorkbook::shownValue(QStringView type, int style, const QString &value,
                              const std::optional<QString> &inlineText, QString &shown) const
{
    shown.clear();
    if (type == QLatin1String("s")) {
        bool ok = false;
        // The value of such a cell is an index into the shared strings. One outside the list
        // returns false, and the sheet is then treated as damaged.
        const qsizetype i = value.toLongLong(&ok);
        if (!ok || i < 0 || i >= m_sharedStrings.size())
            return false;
        shown = m_sharedStrings.at(i);
    } else if (type == QLatin1String("inlineStr")) {
        // The value is used when the cell has no inline element.
        shown = inlineText ? *inlineText : unescapeOoxml(value);
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        // The text a formula gave, or an error value such as #N/A, shown as it stands.
        shown = unescapeOoxml(value);
    } else if (type == QLatin1String("b")) {
        shown = value.isEmpty()               ? QString()
                : value == QLatin1String("1") ? QStringLiteral("TRUE")
                                              : QStringLiteral("FALSE");
    } else if (type == QLatin1String("d")) {
        shown = isoDateText(value);
    } else if (!value.isEmpty()) {
        // A style outside the list falls back to a plain number and does not make the cell a
        // fault.
        const NumberShown how =
            style >= 0 && style < m_cellShown.size() ? m_cellShown.at(style) : NumberShown::Plain;
        if (how == NumberShown::Date || how == NumberShown::Time)
            shown = serialDate(value, m_date1904, how);
        else if (how == NumberShown::Percent)
            shown = exactNumberText(value, 2) + u'%';
        else
            shown = exactNumberText(value);
        // A value that is no number leaves the text empty, or just "%" in a percent cell. The raw
        // value is shown then, so the content is not lost.
        if (shown.isEmpty() || shown == QLatin1String("%"))
            shown = value.trimmed();
    }
    return true;
}

// A worksheet part, parsed by expat as it unpacks: the sheet is the one large part of a
// workbook, and expat reads it several times faster than QXmlStreamReader. Rows complete in a
// chunk wait in a queue until asked for.
class XlsxSheetRows : public SheetRows {
public:
    explicit XlsxSheetRows(XlsxWorkbook &book) : m_book(book), m_entry(book.zip())
    {
        // Without namespace processing: expat then hands over the names as written, short ones.
        m_parser = XML_ParserCreate(nullptr);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &XlsxSheetRows::started, &XlsxSheetRows::ended);
        XML_SetCharacterDataHandler(m_parser, &XlsxSheetRows::characters);
    }
    ~XlsxSheetRows() override { XML_ParserFree(m_parser); }
    // Expat holds a pointer to this object, and the destructor frees the parser. A copy would
    // receive no events and would free the same parser again.
    XlsxSheetRows(const XlsxSheetRows &) = delete;
    XlsxSheetRows &operator=(const XlsxSheetRows &) = delete;

    bool open(const QString &part) { return m_entry.open(part); }

    bool next(SheetRow &row) override
    {
        // One chunk may complete no row, so parsing goes on until a row is waiting or the part has
        // ended. After a fault the queue is empty, and this returns false with problem() set.
        while (m_ready.isEmpty() && !m_finished)
            parseMore();
        if (m_ready.isEmpty())
            return false;
        row = m_ready.takeFirst();
        return true;
    }
    qint64 done() const override { return m_entry.position(); }
    qint64 total() const override { return m_entry.size(); }

private:
    static constexpr qint64 kChunk = qint64(64) * 1024;

    void parseMore()
    {
        const qint64 got = m_entry.device().read(m_chunk.data(), kChunk);
        // A read of nothing is the end, and a negative result is a failed read. Either way expat
        // gets an empty final piece, which makes it report a document that breaks off in the
        // middle.
        const bool last = got <= 0;
        if (XML_Parse(m_parser, m_chunk.constData(), int(std::max<qint64>(got, 0)), last)
                == XML_STATUS_ERROR
            || m_broken || got < 0) {
            m_ready.clear();
            // The entry's own XML reader does not see this part, so what expat finds reaches
            // finish() only in this way.
            m_entry.fail();
            m_finished = true;
        } else if (last) {
            m_finished = true;
        }
        // Runs once, since m_finished ends the loop in next(). The checksum is known only now, so
        // rows still waiting are thrown away if it is wrong.
        if (m_finished && !m_entry.finish(true)) {
            m_ready.clear();
            m_problem = damagedWorkbookMessage(m_book.path());
        }
    }

    // An element's name without the prefix a writer may give the namespace ("x:row").
    static std::string_view localName(const XML_Char *name)
    {
        const std::string_view full(name);
        const std::size_t cut = full.rfind(':');
        return cut == std::string_view::npos ? full : full.substr(cut + 1);
    }
    // Expat passes names and values in turn, ended by a null. Names are compared as written, so a
    // prefixed attribute is not found.
    static const XML_Char *attribute(const XML_Char **attributes, std::string_view wanted)
    {
        for (int i = 0; attributes[i]; i += 2)
            if (std::string_view(attributes[i]) == wanted)
                return attributes[i + 1];
        return nullptr;
    }
    // The flag records the fault for parseMore, and XML_FALSE makes the stop final.
    void fail()
    {
        m_broken = true;
        XML_StopParser(m_parser, XML_FALSE);
    }

    static void XMLCALL started(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        auto *self = static_cast<XlsxSheetRows *>(data);
        const std::string_view local = localName(name);
        // A depth counter: the reading itself sets it to 1, an element inside raises it to 2, and
        // the matching ends bring it back to 0. Until then the elements are ignored, so the t
        // inside a reading does not join the cell's text.
        if (self->m_phonetic > 0) {
            ++self->m_phonetic;
        } else if (local == "row") {
            self->startRow(attributes);
        } else if (local == "c" && self->m_inRow) {
            self->startCell(attributes);
        } else if (self->m_inCell) {
            if (local == "v") {
                self->m_collect = &self->m_value;
            } else if (local == "is") {
                // Having a value marks the cell as one with inline text, even if that text stays
                // empty.
                self->m_inline.emplace();
            } else if (local == "rPh") {
                self->m_phonetic = 1;  // a reading beside the text, not the text
            } else if (local == "t" && self->m_inline) {
                self->m_collect = &self->m_text;
                // Each run has a t of its own, and ended() adds it to the inline text, so the
                // buffer starts afresh for each.
                self->m_text.clear();
            }
        }
    }

    static void XMLCALL ended(void *data, const XML_Char *name)
    {
        auto *self = static_cast<XlsxSheetRows *>(data);
        if (self->m_phonetic > 0) {
            --self->m_phonetic;
            return;
        }
        const std::string_view local = localName(name);
        // Collecting stops at the end of whichever element closes, so white space between elements
        // is not taken for content.
        self->m_collect = nullptr;
        if (local == "t" && self->m_inline) {
            *self->m_inline += unescapeOoxml(QString::fromUtf8(self->m_text));
        } else if (local == "c" && self->m_inCell) {
            self->endCell();
        } else if (local == "row" && self->m_inRow) {
            self->endRow();
        }
    }

    static void XMLCALL characters(void *data, const XML_Char *text, int length)
    {
        auto *self = static_cast<XlsxSheetRows *>(data);
        if (!self->m_collect)
            return;
        // Expat may deliver one text in several pieces, so they are joined here. Escapes are
        // decoded only once the element has ended, as a piece could cut one in two.
        self->m_collect->append(text, std::size_t(length));
        if (self->m_collect->size() > std::size_t(kMaxWorkbookTextUnits))
            self->fail();
    }

    void startRow(const XML_Char **attributes)
    {
        m_inRow = true;
        m_row.cells.clear();
        m_lastColumn = -1;
        bool ok = true;
        const XML_Char *r = attribute(attributes, "r");
        // A row without a number follows the one before it: after row 7 it is row 8.
        m_row.number = r ? QByteArrayView(r).toInt(&ok) : m_lastRow + 1;
        if (!ok || m_row.number < 1 || m_row.number > kMaxSheetRows)
            fail();
        m_lastRow = m_row.number;
    }

    void startCell(const XML_Char **attributes)
    {
        m_inCell = true;
        m_value.clear();
        m_inline.reset();
        // A cell without a reference stands right after the cell before it.
        int column = m_lastColumn + 1;
        int row = m_row.number;
        if (const XML_Char *ref = attribute(attributes, "r")) {
            // The row in the reference is checked for its form and range only. The cell goes into
            // the row element that holds it.
            if (!parseCellReference(QString::fromUtf8(ref), column, row))
                return fail();
        }
        if (column >= kMaxSheetColumns)
            return fail();
        m_lastColumn = m_column = column;
        const XML_Char *type = attribute(attributes, "t");
        m_type = type ? QString::fromUtf8(type) : QString();
        const XML_Char *style = attribute(attributes, "s");
        // A cell without a style uses the first entry of the cell formats.
        m_style = style ? QByteArrayView(style).toInt() : 0;
    }

    void endCell()
    {
        m_inCell = false;
        QString shown;
        if (!m_book.shownValue(m_type, m_style, QString::fromUtf8(m_value), m_inline, shown))
            return fail();
        // An empty cell adds nothing. If a filled one follows, the loop below makes up the gap:
        // after A, a value in C first gets an empty text for B.
        if (shown.isEmpty())
            return;
        QStringList &cells = m_row.cells;
        while (cells.size() < m_column)
            cells.append(QString());
        // Taken when a cell comes out of order or a second time; the later value replaces what
        // stood there.
        if (m_column < cells.size())
            cells[m_column] = shown;
        else
            cells.append(shown);
    }

    void endRow()
    {
        m_inRow = false;
        dropTrailingEmpty(m_row.cells);
        if (!blankRow(m_row.cells))
            m_ready.append(std::move(m_row));
        // The row may have been moved into the queue, so a fresh one takes its place.
        m_row = SheetRow();
    }

    XlsxWorkbook &m_book;
    ZipXml m_entry;
    XML_Parser m_parser = nullptr;
    // Allocated once and filled again for each read.
    QByteArray m_chunk = QByteArray(kChunk, Qt::Uninitialized);
    QList<SheetRow> m_ready;
    bool m_finished = false;
    bool m_broken = false;

    SheetRow m_row;
    bool m_inRow = false;
    int m_lastRow = 0;
    int m_lastColumn = -1;
    bool m_inCell = false;
    int m_column = 0;
    QString m_type;
    int m_style = 0;
    std::string m_value;
    std::string m_text;
    std::optional<QString> m_inline;
    // The buffer that character data goes to at the moment; null while it is to be ignored.
    std::string *m_collect = nullptr;
    int m_phonetic = 0;
};

std::unique_ptr<SheetRows> XlsxWorkbook::openSheet(int index)
{
    m_problem.clear();
    // Styles and shared strings are read to their end before the sheet's entry opens, because the
    // zip can have only one entry open. m_stylesRead stands for both, so later sheets skip them.
    if (index >= 0 && index < m_sheetParts.size()
        && (m_stylesRead || (readStyles() && readSharedStrings()))) {
        m_stylesRead = true;
        auto rows = std::make_unique<XlsxSheetRows>(*this);
        if (rows->open(m_sheetParts.at(index)))
            return rows;
    }
    damaged();
    return nullptr;
}

// ---- OpenDocument ----

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
// Names are compared by namespace and not by prefix, as a writer is free to choose its prefixes.
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
// Far past any cell a shop writes; a repeat count of a space beyond it is damage or a trick.
constexpr int kMaxCellUnits = 32767;

// All sheets share one entry, so load() runs through it for the names and each opened sheet reads
// it again from the start up to its table. Owns the zip that those sheets read from.
class OdsWorkbook : public Workbook {
public:
    OdsWorkbook(const QString &path, std::unique_ptr<QuaZip> zip)
        : m_path(path), m_zip(std::move(zip))
    {
    }

    bool load()
    {
        ZipXml entry(*m_zip);
        if (!entry.open(QStringLiteral("content.xml")))
            return false;
        QXmlStreamReader &xml = entry.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("table")
                && xml.namespaceUri() == kTableNs) {
                m_sheetNames.append(
                    xml.attributes().value(kTableNs, QLatin1String("name")).toString());
                // Passing over the whole table keeps tables nested inside a cell out of the list.
                // OdsSheetRows::open counts in the same way, so an index means the same table in
                // both.
                xml.skipCurrentElement();
            }
        }
        return entry.finish(true) && !m_sheetNames.isEmpty();
    }

    std::unique_ptr<SheetRows> openSheet(int index) override;
    const QString &path() const { return m_path; }
    QuaZip &zip() { return *m_zip; }

    bool readCells(QXmlStreamReader &xml, QStringList &cells)
    {
        // Spreadsheets often end a row with one empty cell repeated thousands of times. Empty
        // cells are therefore only counted, and added when a filled cell follows: "a", an empty
        // cell repeated twice and "b" give four cells.
        qint64 pendingEmpty = 0;
        while (xml.readNextStartElement()) {
            // Cells covered by a merged one still take up a column, so they count and those after
            // them stay in place.
            const bool cell = xml.namespaceUri() == kTableNs
                              && (xml.name() == QLatin1String("table-cell")
                                  || xml.name() == QLatin1String("covered-table-cell"));
            if (!cell) {
                xml.skipCurrentElement();
                continue;
            }
            // A missing or unreadable count reads as 0 and is raised to 1.
            const qint64 repeat =
                std::max<qint64>(1, xml.attributes()
                                        .value(kTableNs, QLatin1String("number-columns-repeated"))
                                        .toLongLong());
            const QString value = readCellValue(xml);
            if (xml.hasError())
                return false;
            if (value.isEmpty()) {
                pendingEmpty += repeat;
                continue;
            }
            // Tested before anything is appended, so a huge repeat count fails without taking
            // memory.
            if (cells.size() + pendingEmpty + repeat > kMaxSheetColumns)
                return false;
            for (; pendingEmpty > 0; --pendingEmpty)
                cells.append(QString());
            for (qint64 k = 0; k < repeat; ++k)
                cells.append(value);
        }
        return !xml.hasError();
    }

    QString readCellValue(QXmlStreamReader &xml)
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView type = a.value(kOfficeNs, QLatin1String("value-type"));
        QString shown;
        // The attribute holds the full value, while the paragraph shows it formatted, perhaps
        // rounded or with separators. Types without a branch here, such as text and time, take
        // their paragraphs.
        if (type == QLatin1String("float") || type == QLatin1String("currency"))
            shown = exactNumberText(a.value(kOfficeNs, QLatin1String("value")));
        else if (type == QLatin1String("percentage"))
            shown = exactNumberText(a.value(kOfficeNs, QLatin1String("value")), 2) + u'%';
        else if (type == QLatin1String("date"))
            shown = isoDateText(a.value(kOfficeNs, QLatin1String("date-value")).toString());
        else if (type == QLatin1String("boolean"))
            shown = a.value(kOfficeNs, QLatin1String("boolean-value")) == QLatin1String("true")
                        ? QStringLiteral("TRUE")
                        : QStringLiteral("FALSE");
        // A percentage without a usable value leaves the bare sign. Clearing it lets the
        // paragraphs stand in.
        if (shown == QLatin1String("%"))
            shown.clear();
        // The paragraphs are what the cell shows; for the kinds above its value says it exactly.
        QStringList paragraphs;
        // Runs even when the value is already known, because the reader must be at the cell's end
        // when this returns.
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() == kTextNs && xml.name() == QLatin1String("p")) {
                QString p;
                readParagraph(xml, p);
                paragraphs.append(p);
            } else {
                xml.skipCurrentElement();  // a comment, a drawing
            }
        }
        if (shown.isEmpty())
            shown = paragraphs.join(u'\n');
        return shown;
    }

private:
    // Expects the reader on a start element and returns at its end. A nested element is read by a
    // call of its own that uses up its own end, so the first end seen here belongs to this one.
    void readParagraph(QXmlStreamReader &xml, QString &text)
    {
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement())
                return;
            if (xml.isCharacters()) {
                text += xml.text();
            } else if (xml.isStartElement()) {
                if (xml.namespaceUri() == kTextNs && xml.name() == QLatin1String("s")) {
                    // OpenDocument writes a run of spaces as one element with a count. Without the
                    // count it is a single space, which the lower bound supplies.
                    const qint64 count = std::clamp<qint64>(
                        xml.attributes().value(kTextNs, QLatin1String("c")).toLongLong(), 1,
                        kMaxCellUnits);
                    text += QString(qsizetype(count), u' ');
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kTextNs && xml.name() == QLatin1String("tab")) {
                    text += u'\t';
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kTextNs
                           && xml.name() == QLatin1String("line-break")) {
                    text += u'\n';
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kOfficeNs
                           && xml.name() == QLatin1String("annotation")) {
                    // A comment may sit inside the paragraph, but its text is not the cell's.
                    xml.skipCurrentElement();
                } else {
                    readParagraph(xml, text);  // a span, a link: their text is the cell's
                }
            }
            // Nested calls add to the same text, so the limit holds for the paragraph as a whole.
            // Raising an error on the reader ends the calling loops too, and the sheet is reported
            // as damaged.
            if (text.size() > kMaxCellUnits) {
                xml.raiseError(QStringLiteral("cell too long"));
                return;
            }
        }
    }

    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
};

// A table's rows from content.xml, with the rows a repeat count stands for given one by one.
// Groups of rows (header rows, row groups) are read through as the rows they hold.
class OdsSheetRows : public SheetRows {
public:
    explicit OdsSheetRows(OdsWorkbook &book) : m_book(book), m_entry(book.zip()) {}

    // Open on the table at index: false when the entry cannot be read up to it.
    bool open(int index)
    {
        if (!m_entry.open(QStringLiteral("content.xml")))
            return false;
        QXmlStreamReader &xml = m_entry.xml();
        int table = -1;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("table")
                && xml.namespaceUri() == kTableNs) {
                // Returns with the reader just inside the table, which is where next() goes on.
                if (++table == index)
                    return true;
                xml.skipCurrentElement();
            }
        }
        return false;
    }

    bool next(SheetRow &row) override
    {
        // Row 5 repeated three times is first returned as 5 with two copies left. The stored row
        // then counts up, giving 6 and 7, without reading any XML.
        if (m_copies > 0) {
            --m_copies;
            row = m_repeated;
            row.number = ++m_repeated.number;
            return true;
        }
        if (m_ended)
            return false;
        QXmlStreamReader &xml = m_entry.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement()) {
                // Rows and skipped elements use up their own ends, so an end seen here closes a
                // group or, at depth 0, the table.
                if (m_depth == 0)
                    break;  // the table's end
                --m_depth;
                continue;
            }
            if (!xml.isStartElement())
                continue;
            // Anything but rows and the groups that hold rows is passed over whole.
            const bool tableNs = xml.namespaceUri() == kTableNs;
            if (tableNs && xml.name() == QLatin1String("table-row")) {
                const qint64 repeat =
                    std::max<qint64>(1, xml.attributes()
                                            .value(kTableNs, QLatin1String("number-rows-repeated"))
                                            .toLongLong());
                row.cells.clear();
                if (!m_book.readCells(xml, row.cells)) {
                    m_entry.fail();
                    break;
                }
                const qint64 first = m_nextNumber;
                // The step is capped, so that absurd repeat counts do not make the row number
                // overflow.
                m_nextNumber += std::min<qint64>(repeat, kMaxSheetRows + 1);
                // Comes before the range check, because sheets often close with one blank row
                // repeated down to the last line. Blank rows only move the number on.
                if (blankRow(row.cells))
                    continue;
                // A filled row repeated past the last possible row is taken as damage, before any
                // copy is handed out.
                if (first + repeat - 1 > kMaxSheetRows) {
                    m_entry.fail();
                    break;
                }
                dropTrailingEmpty(row.cells);
                row.number = int(first);
                if (repeat > 1) {
                    m_repeated = row;
                    m_copies = repeat - 1;
                }
                return true;
            } else if (tableNs
                       && (xml.name() == QLatin1String("table-header-rows")
                           || xml.name() == QLatin1String("table-rows")
                           || xml.name() == QLatin1String("table-row-group"))) {
                // The group's own element is entered and not skipped, so its rows are read like
                // others; the depth lets its end be told from the table's.
                ++m_depth;
            } else {
                xml.skipCurrentElement();
            }
        }
        // Later calls return at once, so the entry is not finished a second time.
        m_ended = true;
        if (xml.hasError())
            m_entry.fail();
        // Tables after this one are only unpacked, not parsed, so that the checksum of the whole
        // entry can be tested.
        if (!m_entry.finish(true))
            m_problem = damagedWorkbookMessage(m_book.path());
        return false;
    }
    qint64 done() const override { return m_entry.position(); }
    qint64 total() const override { return m_entry.size(); }

private:
    OdsWorkbook &m_book;
    ZipXml m_entry;
    int m_depth = 0;
    qint64 m_nextNumber = 1;
    SheetRow m_repeated;
    qint64 m_copies = 0;
    bool m_ended = false;
};

std::unique_ptr<SheetRows> OdsWorkbook::openSheet(int index)
{
    m_problem.clear();
    auto rows = std::make_unique<OdsSheetRows>(*this);
    if (index >= 0 && index < m_sheetNames.size() && rows->open(index))
        return rows;
    m_problem = damagedWorkbookMessage(m_path);
    return nullptr;
}

// A locked OpenDocument file keeps its manifest readable and marks the encrypted entries there.
// The first mark is enough, and without a manifest the answer is no.
bool manifestEncrypted(QuaZip &zip)
{
    ZipXml entry(zip);
    if (!entry.open(QStringLiteral("META-INF/manifest.xml")))
        return false;
    QXmlStreamReader &xml = entry.xml();
    bool encrypted = false;
    while (!xml.atEnd() && !xml.hasError() && !encrypted) {
        xml.readNext();
        encrypted = xml.isStartElement() && xml.name() == QLatin1String("encryption-data");
    }
    // The loop may have stopped early, so the entry is just closed; its result has no bearing on
    // the answer.
    entry.finish(false);
    return encrypted;
}

}  // namespace

std::unique_ptr<Workbook> openZipWorkbook(const QString &path, QString &problem)
{
    auto zip = std::make_unique<QuaZip>(path);
    if (!zip->open(QuaZip::mdUnzip)) {
        problem = damagedWorkbookMessage(path);
        return nullptr;
    }
    const QStringList names = zip->getFileNameList();
    const auto has = [&names](const QString &name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    // Both entries are needed for OpenDocument, and this is tested before Office Open XML.
    if (has(QStringLiteral("content.xml")) && has(QStringLiteral("META-INF/manifest.xml"))) {
        // Asked before load(), where encrypted content would fail as XML and be reported as
        // damage, and before the zip is moved into the workbook.
        if (manifestEncrypted(*zip)) {
            problem = encryptedWorkbookMessage(path);
            return nullptr;
        }
        auto book = std::make_unique<OdsWorkbook>(path, std::move(zip));
        if (book->load())
            return book;
    } else if (has(kPackageRelations)) {
        auto book = std::make_unique<XlsxWorkbook>(path, std::move(zip));
        if (book->load())
            return book;
    }
    // Reached by a zip that holds neither format as well as by a workbook that would not load. On
    // success problem is left as the caller set it.
    problem = damagedWorkbookMessage(path);
    return nullptr;
}

}  // namespace shelflabels
