#pragma once
// The four price elements' panels differ only in names, as the eight's do: one table builds and
// connects them. The texts that shrink to fit have one box each, named after their panel.

#include "pattern/PriceCommands.h"
#include "pattern/PricePattern.h"

namespace shelflabels {

struct PriceElementPanelRow {
    PriceElement element;
    const char *caption;
    const char *colourButton;
    const char *up, *left, *right, *down;
    const char *showToggle;
    const char *fontButton;
};

inline const PriceElementPanelRow kPriceElementPanels[] = {
    {PriceElement::NetPrice, "本体価格", "本体価格_color", "hontai_上", "hontai_左", "hontai_右",
     "hontai_下", "本体価格表示", "本体価格フォント切替"},
    {PriceElement::TaxMark, "税率表示", "税率_color", "zei_上", "zei_左", "zei_右", "zei_下",
     "税率表示切替", "税率フォント切替"},
    {PriceElement::Sale, "特売", "特売_color", "tokubai_上", "tokubai_左", "tokubai_右",
     "tokubai_下", "特売表示", "特売フォント切替"},
    {PriceElement::UnitPrice, "単位価格", "単位価格_color", "tani_上", "tani_左", "tani_右",
     "tani_下", "単位価格表示", "単位価格フォント切替"},
};

struct FitBoxRow {
    LabelElement element;
    const char *name;  // "品名縮小"
    const char *caption;
};

inline const FitBoxRow kFitBoxes[] = {
    {LabelElement::Jan, "JANコード縮小", "JANコード"},
    {LabelElement::Maker, "メーカー縮小", "メーカー"},
    {LabelElement::ProductName, "品名縮小", "品名"},
    {LabelElement::Spec, "規格縮小", "規格"},
    {LabelElement::Lot, "ロット縮小", "ロット"},
    {LabelElement::Price, "売価縮小", "売価"},
    {LabelElement::Yen, "円縮小", "円"},
};

// The texts of the window's controls for the price elements.
inline const QString kFitCaption = QStringLiteral("枠に合わせて縮小");
// The button that shows the one page of panels or the other names the page it shows next.
inline const QString kPricePageText = QStringLiteral("価格表示");
inline const QString kElementPageText = QStringLiteral("ラベルの要素");
inline const QString kSaveSalePatternCaption = QStringLiteral("特売パターン保存");
// The choice of the pattern the panels edit, above both pages.
inline const QString kEditedPatternCaption = QStringLiteral("編集するパターン");

}  // namespace shelflabels
