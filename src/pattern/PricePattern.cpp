/*
 * Reads, checks and writes the price elements' settings as an INI file, and keeps the sale pattern
 * as a pair of files: a pattern block and an INI file of the same kind. A load finds its file by
 * searching the folders in order, fills a local copy and hands that over only once its checks have
 * passed; otherwise the caller is left with defaults. A save first makes the complete bytes and
 * then passes them to the atomic writers. The reading and writing halves have to agree on key
 * names, value ranges and the order of the name tables.
 */
#include "pattern/PricePattern.h"

#include "surface/Colour.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <limits>

namespace shelflabels {

namespace {

// Written into each file. readInto refuses a higher number, so raising it makes new files
// unreadable to programs that still have the old one.
constexpr int kFileVersion = 1;

// The INI groups stay ASCII: QSettings would spell Japanese group names as escapes.
constexpr std::array<const char *, kPriceElementCount> kGroups{"NetPrice", "TaxMark", "Sale",
                                                               "UnitPrice"};
// Indexed by the value of LabelElement, as kGroups is by PriceElement, so the order has to follow
// the enum. A renamed key is no longer found in saved files, and its value silently falls back to
// the default.
constexpr std::array<const char *, kElementCount> kFitKeys{
    "Jan", "Barcode", "Maker", "ProductName", "Spec", "Lot", "Price", "Yen"};

// Offsets, bold and italic keep what ElementStyle itself starts with. Being hidden, an element
// adds nothing to a label until it is switched on.
ElementStyle hiddenStyle(qint16 size, qint32 colour)
{
    ElementStyle s;
    s.fontName = kMinchoFace;
    s.fontSize = size;
    s.color = colour;
    s.shown = kHiddenText;
    return s;
}

// Reads one value as a whole number within bounds; false marks the file damaged.
bool readInt(const QSettings &ini, const QString &key, qint64 low, qint64 high, qint64 &out)
{
    if (!ini.contains(key))
        return true;  // a value not written keeps its default
    // The text is parsed whole: "12abc" or "1.5" fails instead of being cut to a number. On
    // failure out keeps its old value.
    bool ok = false;
    const qint64 value = ini.value(key).toString().toLongLong(&ok);
    if (!ok || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Takes exactly the lower-case words QSettings writes for a bool; "1" or "True" marks the file
// damaged. A missing key keeps the default, as in readInt.
bool readBool(const QSettings &ini, const QString &key, bool &out)
{
    if (!ini.contains(key))
        return true;
    const QString text = ini.value(key).toString();
    if (text == QLatin1String("true"))
        out = true;
    else if (text == QLatin1String("false"))
        out = false;
    else
        return false;
    return true;
}

// What is wrong with the file, or empty when every value could be taken.
QString readInto(const QSettings &ini, PricePattern &pattern)
{
    if (ini.status() != QSettings::NoError)
        return QStringLiteral("INI ファイルとして読めません。");
    // 0 stands for a missing version: readInt accepts values from 1 up, so 0 can remain only when
    // the key is not there.
    qint64 version = 0;
    if (!readInt(ini, QStringLiteral("version"), 1, std::numeric_limits<int>::max(), version)
        || version == 0)
        return QStringLiteral("版の番号がありません。");
    // A newer file is refused whole, since its values could have a meaning this reader does not
    // know.
    if (version > kFileVersion)
        return QStringLiteral("このプログラムより新しい版のファイルです。");
    for (int i = 0; i < kPriceElementCount; ++i) {
        const QString group = QString::fromLatin1(kGroups[std::size_t(i)]) + QLatin1Char('/');
        // The reference goes into the pattern passed in, so a failure further down leaves it
        // partly changed. Callers have to pass a copy they can throw away, as readPricePatternFile
        // does.
        ElementStyle &s = pattern.styles[std::size_t(i)];
        const auto key = [&group](const char *name) { return group + QLatin1String(name); };
        if (ini.contains(key("font"))) {
            s.fontName = ini.value(key("font")).toString();
            if (s.fontName.isEmpty() || s.fontName.size() > kMaxFaceNameLength)
                return QStringLiteral("%1 のフォント名が正しくありません。")
                    .arg(priceElementCaption(PriceElement(i)));
        }
        // The wide copies start from the present values, so a missing key changes nothing. The
        // bounds are those of the fields, which makes the casts back exact: an x of 40000 is
        // refused here instead of turning into -25536.
        qint64 size = s.fontSize, colour = s.color, x = s.offsetX, y = s.offsetY;
        bool shown = s.shown == kShownText;
        if (!readInt(ini, key("size"), 1, std::numeric_limits<qint16>::max(), size)
            || !readInt(ini, key("color"), 0, 0x00FFFFFF, colour)
            || !readInt(ini, key("x"), std::numeric_limits<qint16>::min(),
                        std::numeric_limits<qint16>::max(), x)
            || !readInt(ini, key("y"), std::numeric_limits<qint16>::min(),
                        std::numeric_limits<qint16>::max(), y)
            || !readBool(ini, key("bold"), s.bold) || !readBool(ini, key("italic"), s.italic)
            || !readBool(ini, key("shown"), shown))
            return QStringLiteral("%1 の値が正しくありません。")
                .arg(priceElementCaption(PriceElement(i)));
        s.fontSize = qint16(size);
        s.color = qint32(colour);
        s.offsetX = qint16(x);
        s.offsetY = qint16(y);
        // The file holds a plain bool, so the texts behind kShownText and kHiddenText can change
        // without making saved files unreadable.
        s.shown = shown ? kShownText : kHiddenText;
    }
    // A missing form keeps the default, but a word other than these two is damage, not a reason to
    // guess.
    if (ini.contains(QStringLiteral("TaxMark/form"))) {
        const QString form = ini.value(QStringLiteral("TaxMark/form")).toString();
        if (form == QLatin1String("mark"))
            pattern.taxMark = TaxMarkForm::Asterisk;
        else if (form == QLatin1String("rate"))
            pattern.taxMark = TaxMarkForm::Rate;
        else
            return QStringLiteral("税率表示の形が正しくありません。");
    }
    qint64 badgeColour = pattern.saleBadgeColor;
    if (!readBool(ini, QStringLiteral("TaxMark/legend"), pattern.taxLegend)
        || !readBool(ini, QStringLiteral("Sale/badge"), pattern.saleBadge)
        || !readInt(ini, QStringLiteral("Sale/badgeColor"), 0, 0x00FFFFFF, badgeColour))
        return QStringLiteral("特売または税率表示の値が正しくありません。");
    pattern.saleBadgeColor = qint32(badgeColour);
    for (int i = 0; i < kElementCount; ++i)
        if (!readBool(ini, QStringLiteral("Fit/") + QLatin1String(kFitKeys[std::size_t(i)]),
                      pattern.fitToLabel[std::size_t(i)]))
            return QStringLiteral("枠に合わせて縮小の値が正しくありません。");
    return {};
}

// Defaults are written out too, so a saved file keeps its look if the defaults change later.
// beginGroup puts the group and a slash before each key, which gives the same "NetPrice/font" that
// readInto asks for.
void writeInto(QSettings &ini, const PricePattern &pattern)
{
    ini.setValue(QStringLiteral("version"), kFileVersion);
    for (int i = 0; i < kPriceElementCount; ++i) {
        const ElementStyle &s = pattern.styles[std::size_t(i)];
        ini.beginGroup(QLatin1String(kGroups[std::size_t(i)]));
        ini.setValue(QStringLiteral("font"), s.fontName);
        ini.setValue(QStringLiteral("size"), int(s.fontSize));
        ini.setValue(QStringLiteral("bold"), s.bold);
        ini.setValue(QStringLiteral("italic"), s.italic);
        ini.setValue(QStringLiteral("color"), int(s.color));
        ini.setValue(QStringLiteral("shown"), s.shown == kShownText);
        ini.setValue(QStringLiteral("x"), int(s.offsetX));
        ini.setValue(QStringLiteral("y"), int(s.offsetY));
        ini.endGroup();
    }
    ini.setValue(QStringLiteral("TaxMark/form"), pattern.taxMark == TaxMarkForm::Rate
                                                     ? QStringLiteral("rate")
                                                     : QStringLiteral("mark"));
    ini.setValue(QStringLiteral("TaxMark/legend"), pattern.taxLegend);
    ini.setValue(QStringLiteral("Sale/badge"), pattern.saleBadge);
    ini.setValue(QStringLiteral("Sale/badgeColor"), int(pattern.saleBadgeColor));
    for (int i = 0; i < kElementCount; ++i)
        ini.setValue(QStringLiteral("Fit/") + QLatin1String(kFitKeys[std::size_t(i)]),
                     pattern.fitToLabel[std::size_t(i)]);
}

// The first of the pattern's folders that holds a file of this name, as data.txt is found.
QString fileToRead(const PatternFileLocation &location, const QString &name)
{
    // The order is the precedence: the user's own file hides the one in the program's folder,
    // which hides the installed one. Empty folders have to be skipped because QDir takes an empty
    // path as the current directory.
    for (const QString &dir : {location.configDir, location.programDir, location.dataDir}) {
        if (dir.isEmpty())
            continue;
        QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString damagedMessage(const QString &path, const QString &problem, const QString &what)
{
    // All three texts go into one arg call, so a "%1" that happens to be in a path is not taken
    // for a placeholder.
    return QStringLiteral("保存してある%1「%2」を読み込めませんでした。\n%3\n"
                          "初期設定で始めます。ファイルはそのまま残してあります。")
        .arg(what, QDir::toNativeSeparators(path), problem);
}

}  // namespace

// In the order of PriceElement: net price 7, tax mark 7, sale 8, unit price 6.
std::array<ElementStyle, kPriceElementCount> PricePattern::defaultStyles()
{
    return {hiddenStyle(7, 0), hiddenStyle(7, 0), hiddenStyle(8, qint32(kBlack)),
            hiddenStyle(6, 0)};
}

// A text that is neither constant counts as hidden.
bool isShown(const PricePattern &p, PriceElement e) { return p.style(e).shown == kShownText; }

// Tells whether the pattern holds a shown price element or an active fit flag. The hasFont test
// matters because a file can hold a fit flag for an element without a font, which setFitToLabel
// would not set.
bool changesPrinting(const PricePattern &p)
{
    for (int i = 0; i < kPriceElementCount; ++i)
        if (isShown(p, PriceElement(i)))
            return true;
    for (int i = 0; i < kElementCount; ++i)
        if (p.fitToLabel[std::size_t(i)] && hasFont(LabelElement(i)))
            return true;
    return false;
}

QString priceElementCaption(PriceElement element)
{
    switch (element) {
    case PriceElement::NetPrice:
        return QStringLiteral("本体価格");
    case PriceElement::TaxMark:
        return QStringLiteral("税率表示");
    case PriceElement::Sale:
        return QStringLiteral("特売");
    case PriceElement::UnitPrice:
        return QStringLiteral("単位価格");
    }
    // Reached only by a value outside the enum, such as a bad cast; the caption is then empty.
    return {};
}

// Saves go to the user's folder whatever folder the settings were read from, so a default from the
// program's folder becomes the user's own copy at the first save.
QString priceExtraSavePath(const PatternFileLocation &location)
{
    return QDir(location.configDir).filePath(kPriceExtraFileName);
}

QString priceExtraFileToRead(const PatternFileLocation &location)
{
    return fileToRead(location, kPriceExtraFileName);
}

PricePatternLoad readPricePatternFile(const QString &path, PricePattern &pattern)
{
    PricePatternLoad result;
    result.path = path;
    // Reset before the first return, so Missing and Damaged both leave the defaults and never what
    // the caller held before.
    pattern = PricePattern{};
    if (path.isEmpty() || !QFileInfo::exists(path))
        return result;
    QString problem;
    {
        // QSettings says little about a file it cannot open, so opening and size are checked
        // first. The braces close the file again before QSettings opens it by its path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            problem = file.errorString();
        else if (file.size() > kMaxTextFileBytes)
            problem = QStringLiteral("設定ファイルにしては大きすぎます。");
    }
    // readInto may stop halfway, so it works on this copy; pattern gets it only when no problem
    // was found.
    PricePattern read;
    if (problem.isEmpty()) {
        const QSettings ini(path, QSettings::IniFormat);
        problem = readInto(ini, read);
    }
    if (!problem.isEmpty()) {
        result.status = PatternLoadStatus::Damaged;
        result.message = damagedMessage(path, problem, QStringLiteral("価格表示の設定"));
        return result;
    }
    pattern = read;
    result.status = PatternLoadStatus::Read;
    return result;
}

// problem is set exactly when nothing is returned, so callers need to look at it only then.
std::optional<QByteArray> pricePatternBytes(const PricePattern &pattern, QString &problem)
{
    // QSettings writes where it likes and reports little: the file is made in a private
    // folder, checked, and its bytes then written as every file of the program is.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        problem = QStringLiteral("一時フォルダを作れませんでした。");
        return std::nullopt;
    }
    const QString made = scratch.filePath(kPriceExtraFileName);
    {
        // sync forces the write now, so that status can report its failure; without it the error
        // would come up unseen in the destructor. The scope ends before the file is read back.
        QSettings ini(made, QSettings::IniFormat);
        writeInto(ini, pattern);
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            problem = QStringLiteral("設定ファイルを作れませんでした。");
            return std::nullopt;
        }
    }
    QFile file(made);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // writeInto sets values in any case, so an empty file means that the write went wrong even
    // though no error was reported.
    if (bytes.isEmpty()) {
        problem = QStringLiteral("設定ファイルを作れませんでした。");
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> writePricePatternFile(const QString &path, const PricePattern &pattern)
{
    QString problem;
    const std::optional<QByteArray> bytes = pricePatternBytes(pattern, problem);
    if (!bytes)
        return problem;
    // The bytes are complete before path is touched, so a failure while making them leaves the old
    // file alone. The result is an error text, or empty on success.
    return writeFileAtomically(path, *bytes);
}

PricePatternLoad loadPricePattern(PricePattern &pattern, const PatternFileLocation &location)
{
    return readPricePatternFile(priceExtraFileToRead(location), pattern);
}

SalePattern defaultSalePattern(const LayoutPattern &regular, const PricePattern &prices)
{
    // Both parts are copied, so the changes below do not reach the regular pattern. Only the
    // border, its colour, the price's colour and the sale element's visibility differ from it.
    SalePattern sale{regular, prices};
    sale.layout.borderOn = kBorderOnText;
    sale.layout.borderColor = qint32(kRed);
    sale.layout.style(LabelElement::Price).color = qint32(kRed);
    sale.prices.style(PriceElement::Sale).shown = kShownText;
    return sale;
}

QString salePatternSavePath(const PatternFileLocation &location)
{
    return QDir(location.configDir).filePath(kSalePatternFileName);
}

QString saleExtraSavePath(const PatternFileLocation &location)
{
    return QDir(location.configDir).filePath(kSaleExtraFileName);
}

PricePatternLoad loadSalePattern(SalePattern &sale, const LayoutPattern &regular,
                                 const PricePattern &prices, const PatternFileLocation &location)
{
    // Filled first, so that each return below leaves a pattern that can be edited.
    sale = defaultSalePattern(regular, prices);
    PricePatternLoad result;
    result.path = fileToRead(location, kSalePatternFileName);
    // The block file alone decides whether a sale pattern exists; without it the companion is not
    // looked at.
    if (result.path.isEmpty())
        return result;
    const TextFileContent content = readShiftJisFile(result.path);
    QString problem;
    // Starts from the regular layout because the block does not hold everything: the barcode's
    // shown text, for one, stays as the regular pattern has it.
    LayoutPattern layout = regular;
    if (content.status == TextFileStatus::Read) {
        ItemCursor cursor = itemCursorOver(content.text);
        problem = readPatternBlock(cursor, layout).problem;
        if (problem.isEmpty()
            && cursor.text.left(cursor.position).contains(QChar::ReplacementCharacter))
            problem = QStringLiteral("Shift-JIS として読めない文字があります。");
    } else if (content.status != TextFileStatus::Missing) {
        // The reader's own error text is preferred; the general one stands in when it gave none.
        problem =
            content.errorText.isEmpty() ? QStringLiteral("読み込めません。") : content.errorText;
    }
    if (!problem.isEmpty()) {
        result.status = PatternLoadStatus::Damaged;
        result.message = damagedMessage(result.path, problem, QStringLiteral("特売パターン"));
        return result;
    }
    PricePattern salePrices;
    // A missing companion is no error: sale.prices then keeps the default made from the regular
    // prices. A damaged one fails the whole load, and since sale.layout has not been assigned yet,
    // the default stays whole instead of mixing with a layout from the file.
    PricePatternLoad extra =
        readPricePatternFile(fileToRead(location, kSaleExtraFileName), salePrices);
    if (extra.status == PatternLoadStatus::Damaged)
        return extra;
    sale.layout = layout;
    if (extra.status == PatternLoadStatus::Read)
        sale.prices = salePrices;
    result.status = PatternLoadStatus::Read;
    return result;
}

std::optional<QString> saveSalePattern(const SalePattern &sale, const PatternFileLocation &location)
{
    ItemWriter writer;
    // No origin is passed, so item 4 of the first line stays 0 and the sale file says nothing of
    // where the sheet starts.
    writePatternBlock(writer, sale.layout);
    const std::optional<QByteArray> bytes = encodeShiftJis(writer.text);
    // Refused before the folder is made or a file touched: a text that code page 932 cannot hold
    // would otherwise be lost from the saved pattern.
    if (!writer.unencodable.isEmpty() || !bytes)
        return unencodableMessage(writer);
    if (location.configDir.isEmpty() || !QDir().mkpath(location.configDir))
        return QStringLiteral("設定フォルダ「%1」を作れませんでした。")
            .arg(QDir::toNativeSeparators(location.configDir));
    QString problem;
    // Made before either file is written, so a failure here leaves the old pair as it was.
    const std::optional<QByteArray> extra = pricePatternBytes(sale.prices, problem);
    if (!extra)
        return problem;
    // The two files are read together: both are written before either replaces its old one.
    return writeFilesAtomically(
        {{salePatternSavePath(location), *bytes}, {saleExtraSavePath(location), *extra}});
}

QString printPatternChoiceName(PrintPatternChoice choice)
{
    return choice == PrintPatternChoice::Sale ? QStringLiteral("特売") : QStringLiteral("通常");
}

// Takes back what printPatternChoiceName gives, and the ASCII words "regular" and "sale" in
// exactly this spelling. Another name gives an empty result, so the caller decides what an unknown
// choice means.
std::optional<PrintPatternChoice> printPatternChoiceFromName(const QString &name)
{
    if (name == QStringLiteral("通常") || name == QLatin1String("regular"))
        return PrintPatternChoice::Regular;
    if (name == QStringLiteral("特売") || name == QLatin1String("sale"))
        return PrintPatternChoice::Sale;
    return std::nullopt;
}

}  // namespace shelflabels
