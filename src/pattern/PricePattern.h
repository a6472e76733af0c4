#pragma once
// What the label data file and data.txt cannot hold: the four price elements beyond the six
// (本体価格, 税率表示, 特売, 単位価格), which texts shrink to fit their label, and the sale
// pattern. Kept in companion files beside data.txt, so that those keep their exact bytes, and
// hidden or off by default, so that a sheet without them prints as it always did.

#include "pattern/LayoutPattern.h"
#include "pattern/PatternFile.h"

#include <QString>
#include <array>

namespace shelflabels {

enum class PriceElement { NetPrice, TaxMark, Sale, UnitPrice };
inline constexpr int kPriceElementCount = 4;

// How the 税率表示 marks a reduced-rate product.
enum class TaxMarkForm { Asterisk, Rate };  // "※", "8%"

inline const QString kPriceExtraFileName = QStringLiteral("pattern-extra.ini");
inline const QString kSalePatternFileName = QStringLiteral("sale-data.txt");
inline const QString kSaleExtraFileName = QStringLiteral("sale-pattern-extra.ini");

// The legend the 税率表示 can add, for the reduced-rate mark.
inline const QString kTaxLegendText = QStringLiteral("※は軽減税率対象商品");
inline const QString kSaleBadgeText = QStringLiteral("特売");

struct PricePattern {
    // Styles as the six have them; the show text starts as kHiddenText.
    std::array<ElementStyle, kPriceElementCount> styles = defaultStyles();
    TaxMarkForm taxMark = TaxMarkForm::Asterisk;
    bool taxLegend = false;
    bool saleBadge = true;
    qint32 saleBadgeColor = 0x000000FF;  // red, 0x00BBGGRR
    // 枠に合わせて縮小, per element of the six; only those with a font use it.
    std::array<bool, kElementCount> fitToLabel{};

    ElementStyle &style(PriceElement e) { return styles[std::size_t(e)]; }
    const ElementStyle &style(PriceElement e) const { return styles[std::size_t(e)]; }
    bool fits(LabelElement e) const { return fitToLabel[std::size_t(e)]; }
    bool operator==(const PricePattern &) const = default;

    static std::array<ElementStyle, kPriceElementCount> defaultStyles();
};

bool isShown(const PricePattern &pattern, PriceElement element);
// Whether anything of the pattern changes what a label prints: a price element shown or a
// text that shrinks to fit. When not, the renderer draws as if there were no such pattern.
bool changesPrinting(const PricePattern &pattern);

// The caption of an element's panel, as the window and the check before printing name it.
QString priceElementCaption(PriceElement element);

// The companion file's place: beside data.txt, searched in the same folders.
QString priceExtraSavePath(const PatternFileLocation &location);
QString priceExtraFileToRead(const PatternFileLocation &location);

struct PricePatternLoad {
    PatternLoadStatus status = PatternLoadStatus::Missing;
    QString path;
    QString message;  // for Damaged: what the user is told, in Japanese
};

// Reads the companion file at path into pattern; a missing file leaves the defaults (all
// four hidden, no text shrinking), a damaged one too, with a message. Never taken in part.
PricePatternLoad readPricePatternFile(const QString &path, PricePattern &pattern);
// The companion file's bytes; none, with the problem, when they could not be made.
std::optional<QByteArray> pricePatternBytes(const PricePattern &pattern, QString &problem);
// Writes the file whole or not at all; empty on success, otherwise the message.
std::optional<QString> writePricePatternFile(const QString &path, const PricePattern &pattern);

// The companion file as the Load reads it, beside the data.txt the location gives.
PricePatternLoad
loadPricePattern(PricePattern &pattern,
                 const PatternFileLocation &location = defaultPatternFileLocation());

// The sale pattern: a layout of its own and its price elements, used for the products in their
// sale period when a print asks for it.
struct SalePattern {
    LayoutPattern layout;
    PricePattern prices;
    bool operator==(const SalePattern &) const = default;
};

// The sale pattern as the entry window edits it beside the pattern. None until the clerk first
// opens it; from then on kept with its changes, saved or not, until the window's next Load.
struct SaleEditing {
    std::optional<SalePattern> pattern;
    // The panels change, and the preview shows, the sale pattern instead of the pattern.
    bool open = false;
    bool operator==(const SaleEditing &) const = default;
};

// What the sale pattern is until one is saved: the regular pattern with a red border, a red
// price and the 特売 element shown.
SalePattern defaultSalePattern(const LayoutPattern &regular, const PricePattern &prices);

QString salePatternSavePath(const PatternFileLocation &location);
QString saleExtraSavePath(const PatternFileLocation &location);

// The sale pattern from its files, or the default made from the regular pattern when they are
// missing; a damaged file gives the default and a message.
PricePatternLoad
loadSalePattern(SalePattern &sale, const LayoutPattern &regular, const PricePattern &prices,
                const PatternFileLocation &location = defaultPatternFileLocation());
// Both files of the sale pattern, together or not at all: a failure leaves both old files as
// they were. Empty on success, otherwise the message.
std::optional<QString>
saveSalePattern(const SalePattern &sale,
                const PatternFileLocation &location = defaultPatternFileLocation());

// How a print chooses the layout of its labels: 通常 prints every label with the pattern,
// 特売 the products in their sale period with the sale pattern.
enum class PrintPatternChoice { Regular, Sale };
QString printPatternChoiceName(PrintPatternChoice choice);  // "通常", "特売"
std::optional<PrintPatternChoice> printPatternChoiceFromName(const QString &name);

}  // namespace shelflabels
