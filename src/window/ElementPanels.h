#pragma once
// The eight element panels of the entry window differ only in names: one table builds and
// connects them all.

#include "pattern/LayoutPattern.h"

namespace shelflabels {

struct ElementPanelRow {
    LabelElement element;
    const char *caption;
    const char *colourButton;  // nullptr: the element has none
    const char *up, *left, *right, *down;
    const char *showToggle;
    const char *fontButton;
    const char *underlineToggle;
};

inline const ElementPanelRow kElementPanels[] = {
    {LabelElement::Jan, "JANコード", "JAN_COLOR", "jan_上", "jan_左", "jan_右", "jan_下", "jan表示",
     "janフォント切替", nullptr},
    {LabelElement::Barcode, "バーコード", nullptr, "bar_上", "bar_左", "bar_右", "bar_下",
     "BARCODE", nullptr, nullptr},
    {LabelElement::Maker, "メーカー", "メーカー_color", "maker_上", "maker_左", "maker_右",
     "maker_下", "メーカー表示", "メーカーフォント切替", "メーカーU表示"},
    {LabelElement::ProductName, "品名", "品名_color", "品名_上", "品名_左", "品名_右", "品名_下",
     "品名表示", "品名フォント切替", "品名U表示"},
    {LabelElement::Spec, "規格", "規格_color", "規格_上", "規格_左", "規格_右", "規格_下",
     "規格表示", "規格フォント切替", "規格U表示"},
    {LabelElement::Lot, "ロット", "色_color", "rot_上", "rot_左", "rot_右", "rot_下", "ロット表示",
     "ロットフォント切替", "ロットU表示"},
    {LabelElement::Price, "売価", "売価_COLOR", "上", "左", "右", "下", "単価表示",
     "単価フォント切替", nullptr},
    {LabelElement::Yen, "円", "円_color", "enn_上", "enn_左", "enn_右", "enn_下", "円表示",
     "円フォント切替", nullptr},
};

}  // namespace shelflabels
