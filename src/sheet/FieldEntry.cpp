/*
 * Maps the six entry boxes to fields of a label record and moves text both ways between them. Text
 * for the boxes is read from the current label's record through recordField, while typedText turns
 * what was typed into the form to be stored. Recall copies a field from an earlier label into the
 * current one, keeping its position in the caller's RecallState between clicks. The blue frame is
 * drawn straight onto the surface and changes no record.
 */
#include "sheet/FieldEntry.h"

#include "sheet/JanEntry.h"
#include "surface/Colour.h"
#include "surface/DrawingSurface.h"
#include "surface/SheetGeometry.h"

#include <array>

namespace shelflabels {

namespace {

// The order matters: nextEntryBox walks this array, so moving an entry changes where the focus
// goes.
constexpr std::array kAllBoxes{EntryBox::Jan,  EntryBox::Maker, EntryBox::ProductName,
                               EntryBox::Spec, EntryBox::Lot,   EntryBox::Price};
constexpr std::array kRecallBoxes{EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                                  EntryBox::Lot};
constexpr double kFrameWidthAtFullSize = 5.0;

}  // namespace

QString &recordField(LabelRecord &record, EntryBox box)
{
    switch (box) {
    case EntryBox::Jan:
        return record.jan;
    case EntryBox::Maker:
        return record.maker;
    case EntryBox::ProductName:
        return record.productName;
    case EntryBox::Spec:
        return record.spec;
    case EntryBox::Lot:
        return record.lot;
    case EntryBox::Price:
        return record.price;
    }
    Q_UNREACHABLE();
}

const QString &recordField(const LabelRecord &record, EntryBox box)
{
    // The cast is sound because the other overload only picks a member and writes nothing, and the
    // result is const again.
    return recordField(const_cast<LabelRecord &>(record), box);
}

QString recallId(EntryBox box)
{
    switch (box) {
    case EntryBox::Maker:
        return QStringLiteral("2");
    case EntryBox::ProductName:
        return QStringLiteral("3");
    case EntryBox::Spec:
        return QStringLiteral("4");
    case EntryBox::Lot:
        return QStringLiteral("6");
    case EntryBox::Jan:
    case EntryBox::Price:
        break;
    }
    return {};
}

std::optional<EntryBox> recallBoxOf(const QString &id)
{
    // Searching only the four recall boxes keeps an empty id from matching, since recallId gives
    // Jan and Price an empty one.
    for (EntryBox box : kRecallBoxes)
        if (recallId(box) == id)
            return box;
    return std::nullopt;
}

QString normalisePriceText(const QString &text)
{
    QString out = normaliseJanDigits(text);
    for (QChar &c : out)
        if (c == QChar(u'\uFF0C'))
            c = QLatin1Char(',');
        else if (c == QChar(u'\uFF0E'))
            c = QLatin1Char('.');
    return out;
}

EntryBox nextEntryBox(EntryBox box)
{
    // The remainder wraps the last box to the first: Price has index 5, and (5 + 1) % 6 is 0, Jan.
    for (std::size_t i = 0; i < kAllBoxes.size(); ++i)
        if (kAllBoxes[i] == box)
            return kAllBoxes[(i + 1) % kAllBoxes.size()];
    return EntryBox::Jan;
}

QString counterText(qint16 current) { return QStringLiteral(" %1/30").arg(current); }

void loadEntryBoxes(EntryView &view, const LabelSheet &sheet)
{
    const LabelRecord &r = record(sheet, sheet.current);
    for (EntryBox box : kAllBoxes)
        view.setBoxText(box, recordField(r, box));
}

void showCurrentLabelInBoxes(EntryView &view, const LabelSheet &sheet,
                             std::optional<EntryBox> focus)
{
    const LabelRecord &r = record(sheet, sheet.current);
    for (EntryBox box : kAllBoxes) {
        // With no focus given, the comparison is false for every box, so all six are overwritten.
        if (box == focus && view.boxEditedByUser(box))
            continue;
        view.setBoxText(box, recordField(r, box));
        if (box == focus)
            view.selectBoxText(box);
    }
}

void highlightCurrentLabel(DrawingSurface &surface, const SheetGeometry &geometry, qint16 current)
{
    const double z = geometry.zoom;
    const double x0 = labelOriginX(geometry, current);
    const double y0 = labelOriginY(geometry, current);
    const double w = kCellWidthMm * z;
    const double h = kCellHeightMm * z;

    surface.setDrawWidth(roundHalfEven(z * kFrameWidthAtFullSize));
    // drawLine takes a start point and then an extent, not an end point.
    surface.drawLine(x0, y0, w, 0, kBlue);
    surface.drawLine(x0, y0, 0, h, kBlue);
    surface.drawLine(x0, y0 + h, w, 0, kBlue);
    surface.drawLine(x0 + w, y0, 0, h, kBlue);
    // The width is set on the surface and would otherwise carry over to later lines.
    surface.setDrawWidth(1);
}

QString typedText(EntryBox box, const QString &text)
{
    switch (box) {
    case EntryBox::Jan:
        // The last character typed is overwritten, not checked: "49012340" sums to 43 and is
        // stored as "49012347".
        return completeJanCheckDigit(normaliseJanDigits(text));
    case EntryBox::Price:
        // The label prints what is stored, so full-width digits never reach the record.
        return normalisePriceText(text);
    case EntryBox::Maker:
    case EntryBox::ProductName:
    case EntryBox::Spec:
    case EntryBox::Lot:
        break;
    }
    return text;
}

void recallPrevious(LabelSheet &sheet, RecallState &recall, EntryView &view)
{
    const std::optional<EntryBox> box = recallBoxOf(recall.box);
    // Label 1 has no predecessor, so further clicks there change nothing.
    if (!box || recall.label <= 1 || recall.label > kLabelCount)
        return;
    // From 6 the first click offers label 5, the next label 4, whichever label is current.
    --recall.label;
    view.setBoxText(*box, recordField(record(sheet, recall.label), *box));
    // Stores the text read back from the box, so record and box agree.
    recordField(currentRecord(sheet), *box) = view.boxText(*box);
}

}  // namespace shelflabels
