#pragma once
// The buttons of the four price elements' panels and the 枠に合わせて縮小 boxes, and the choice of
// the pattern the panels edit: each changes the plain values and, as the six's do, ends in the
// JAN box; the document tells the window what changed, and the window shows it.

#include "pattern/PatternCommands.h"
#include "pattern/PricePattern.h"

#include <functional>

namespace shelflabels {

class EntryView;

void choosePriceElementFont(PricePattern &pattern, EntryView &view, PriceElement element);
void choosePriceElementColour(PricePattern &pattern, EntryView &view, PriceElement element);
void togglePriceElementShown(PricePattern &pattern, EntryView &view, PriceElement element);
void nudgePriceElement(PricePattern &pattern, EntryView &view, PriceElement element,
                       NudgeDirection direction);
void setTaxMarkForm(PricePattern &pattern, EntryView &view, TaxMarkForm form);
void setTaxLegend(PricePattern &pattern, EntryView &view, bool on);
void setSaleBadge(PricePattern &pattern, EntryView &view, bool on);
void setFitToLabel(PricePattern &pattern, EntryView &view, LabelElement element, bool on);

// The price elements' part of pt保存, once data.txt is written: their companion file beside it,
// whole or not at all; a failure is told in a message and leaves the old file. True when
// written.
bool savePricePatternFile(const PricePattern &pattern, EntryView &view,
                          const PatternFileLocation &location = defaultPatternFileLocation());

// pt保存 whole: data.txt with the pattern and the sheet origin (savePatternFile, its question
// first), then, only once that is written, the price elements' companion file beside it. True
// when both were written.
bool savePatternFiles(const LayoutPattern &pattern, const SheetGeometry &geometry,
                      const PricePattern &prices, EntryView &view,
                      const PatternFileLocation &location = defaultPatternFileLocation());

// The texts of the sale pattern's commands.
inline const QString kSaveSalePatternQuestion = QStringLiteral("特売パターンとして保存しますか？");
inline const QString kSalePatternOpenNote = QStringLiteral("特売パターンを編集しています。");
inline const QString kSalePatternCopyNote =
    QStringLiteral("特売パターンはまだ保存されていません。通常パターンの写し"
                   "（赤い縁取りと売価、特売を表示）から始めます。");
inline const QString kSalePatternBackNote = QStringLiteral("通常パターンの編集に戻りました。");
inline const QString kSalePatternUnsavedNote =
    QStringLiteral("通常パターンの編集に戻りました。特売パターンの変更はまだ保存していません。");
inline const QString kSalePatternSavedNote = QStringLiteral("特売パターンを保存しました。");

// Where a sale pattern's command leaves a note that needs no answer: the window's status bar.
using SaleNotice = std::function<void(const QString &note)>;

// 編集するパターン: 特売. From now on the panels change, and the preview shows, the sale pattern:
// the one held since it was last opened, else the one its files hold (which onDisk then is),
// else, none saved, the default made from the pattern, which the notice says. A damaged
// file is told in a message and left as it is; the default is edited instead. The pattern
// itself stays as it is, changes and all.
void openSalePattern(SaleEditing &editing, std::optional<SalePattern> &onDisk,
                     const LayoutPattern &regular, const PricePattern &prices, EntryView &view,
                     const SaleNotice &notice,
                     const PatternFileLocation &location = defaultPatternFileLocation());
// 編集するパターン: 通常. The panels and the preview show the pattern again, as it was left; the
// sale pattern is kept for the next opening, and the notice says when it differs from onDisk,
// what its files hold.
void closeSalePattern(SaleEditing &editing, const std::optional<SalePattern> &onDisk,
                      EntryView &view, const SaleNotice &notice);
// 特売パターン保存: after "特売パターンとして保存しますか？" writes the sale pattern being edited
// into its two files, together or not at all; a failure is told in a message and leaves the old
// files. True when written, and onDisk is then what was written, which the notice says.
bool saveEditedSalePattern(const SaleEditing &editing, std::optional<SalePattern> &onDisk,
                           EntryView &view, const SaleNotice &notice,
                           const PatternFileLocation &location = defaultPatternFileLocation());

}  // namespace shelflabels
