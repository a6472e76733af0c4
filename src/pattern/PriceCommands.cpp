/*
 * Applies the commands of the price panels to the plain pattern values and takes those values to
 * and from their files. The setters write straight into the pattern they are given and hand the
 * focus back through the view, which also supplies the dialogs. The sale commands share two
 * things: the editing state, with its open flag and the pattern held between openings, and onDisk,
 * which changes only after a successful load or save. Comparing the two is how closing learns
 * whether changes are still unsaved.
 */
#include "pattern/PriceCommands.h"

#include "pattern/FontFaces.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QDir>
#include <limits>

namespace shelflabels {

namespace {

// The sum is made in int, so it cannot wrap before the test. A step that would leave the range is
// dropped: 32767 with delta 1 gives 32768, fails the test and comes back as 32767.
qint16 stepClamped(qint16 value, int delta)
{
    const int next = int(value) + delta;
    if (next > std::numeric_limits<qint16>::max() || next < std::numeric_limits<qint16>::min())
        return value;
    return qint16(next);
}

}  // namespace

void choosePriceElementFont(PricePattern &pattern, EntryView &view, PriceElement element)
{
    ElementStyle &style = pattern.style(element);
    // The dialog opens on what standInFace gives for the stored face. That is why faceToStore
    // below gets the stored name as well as the chosen one.
    const FontChoice initial{standInFace(style.fontName), double(style.fontSize), style.bold,
                             style.italic};
    const std::optional<FontChoice> chosen = view.dialogs().chooseFont(initial);
    if (!chosen) {
        view.moveFocusToJanBox();
        return;
    }
    style.fontName = faceToStore(style.fontName, chosen->name);
    // A size that fontSizeFromDialog gives no value for keeps the old one; face, bold and italic
    // are taken all the same.
    if (const std::optional<qint16> size = fontSizeFromDialog(chosen->size))
        style.fontSize = *size;
    style.bold = chosen->bold;
    style.italic = chosen->italic;
    view.moveFocusToJanBox();
}

void choosePriceElementColour(PricePattern &pattern, EntryView &view, PriceElement element)
{
    ElementStyle &style = pattern.style(element);
    const std::optional<Colour> chosen = view.dialogs().chooseColour(Colour(style.color));
    if (!chosen)
        return;
    style.color = qint32(*chosen);
    view.moveFocusToJanBox();
}

void togglePriceElementShown(PricePattern &pattern, EntryView &view, PriceElement element)
{
    QString &shown = pattern.style(element).shown;
    // Whatever is not kHiddenText becomes kHiddenText, so after one press the text is one of the
    // two constants.
    shown = shown == kHiddenText ? kShownText : kHiddenText;
    view.moveFocusToJanBox();
}

void nudgePriceElement(PricePattern &pattern, EntryView &view, PriceElement element,
                       NudgeDirection direction)
{
    ElementStyle &style = pattern.style(element);
    // Offsets grow to the right and downwards, one unit a press: Up at offsetY 0 gives -1.
    switch (direction) {
    case NudgeDirection::Right:
        style.offsetX = stepClamped(style.offsetX, 1);
        break;
    case NudgeDirection::Left:
        style.offsetX = stepClamped(style.offsetX, -1);
        break;
    case NudgeDirection::Down:
        style.offsetY = stepClamped(style.offsetY, 1);
        break;
    case NudgeDirection::Up:
        style.offsetY = stepClamped(style.offsetY, -1);
        break;
    }
    view.moveFocusToJanBox();
}

void setTaxMarkForm(PricePattern &pattern, EntryView &view, TaxMarkForm form)
{
    pattern.taxMark = form;
    view.moveFocusToJanBox();
}

void setTaxLegend(PricePattern &pattern, EntryView &view, bool on)
{
    pattern.taxLegend = on;
    view.moveFocusToJanBox();
}

void setSaleBadge(PricePattern &pattern, EntryView &view, bool on)
{
    pattern.saleBadge = on;
    view.moveFocusToJanBox();
}

void setFitToLabel(PricePattern &pattern, EntryView &view, LabelElement element, bool on)
{
    // An element without a font has no text to shrink, so its flag stays as it is.
    if (!hasFont(element))
        return;
    pattern.fitToLabel[std::size_t(element)] = on;
    view.moveFocusToJanBox();
}

bool savePricePatternFile(const PricePattern &pattern, EntryView &view,
                          const PatternFileLocation &location)
{
    const auto fail = [&](const QString &reason) {
        view.dialogs().showMessage(
            QStringLiteral("価格表示の設定を保存できませんでした。\n%1").arg(reason), kErrorTitle,
            MessageIcon::Critical);
        return false;
    };
    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // a first save needs no preparation.
    if (location.configDir.isEmpty() || !QDir().mkpath(location.configDir))
        return fail(QStringLiteral("設定フォルダ「%1」を作れませんでした。")
                        .arg(QDir::toNativeSeparators(location.configDir)));
    // The optional holds an error text: a value here means failure, and an empty one means the
    // file was written.
    if (const std::optional<QString> error =
            writePricePatternFile(priceExtraSavePath(location), pattern))
        return fail(*error);
    return true;
}

bool savePatternFiles(const LayoutPattern &pattern, const SheetGeometry &geometry,
                      const PricePattern &prices, EntryView &view,
                      const PatternFileLocation &location)
{
    // A declined question or a data.txt that could not be written leaves the companion as it
    // was: the two files never tell of different saves.
    return savePatternFile(pattern, geometry, view, location)
           && savePricePatternFile(prices, view, location);
}

void openSalePattern(SaleEditing &editing, std::optional<SalePattern> &onDisk,
                     const LayoutPattern &regular, const PricePattern &prices, EntryView &view,
                     const SaleNotice &notice, const PatternFileLocation &location)
{
    if (editing.open)
        return;
    QString note = kSalePatternOpenNote;
    // A pattern held from an earlier opening wins over the files, unsaved changes included; the
    // files are read only while none is held.
    if (!editing.pattern) {
        SalePattern read;
        // The loader fills read with the default before it looks at a file, so read can be edited
        // after Missing and Damaged as well. onDisk is set for Read alone: after a first opening
        // with no saved file it stays empty, and closing then reports unsaved changes.
        const PricePatternLoad loaded = loadSalePattern(read, regular, prices, location);
        if (loaded.status == PatternLoadStatus::Read)
            onDisk = read;
        else if (loaded.status == PatternLoadStatus::Missing)
            note = kSalePatternCopyNote;
        else
            view.dialogs().showMessage(loaded.message, QString(), MessageIcon::Exclamation);
        editing.pattern = read;
    }
    editing.open = true;
    notice(note);
    view.moveFocusToJanBox();
}

void closeSalePattern(SaleEditing &editing, const std::optional<SalePattern> &onDisk,
                      EntryView &view, const SaleNotice &notice)
{
    if (!editing.open)
        return;
    editing.open = false;
    // This compares two optionals: they are equal when both hold equal patterns, and a held
    // pattern never equals an empty onDisk.
    notice(editing.pattern == onDisk ? kSalePatternBackNote : kSalePatternUnsavedNote);
    view.moveFocusToJanBox();
}

bool saveEditedSalePattern(const SaleEditing &editing, std::optional<SalePattern> &onDisk,
                           EntryView &view, const SaleNotice &notice,
                           const PatternFileLocation &location)
{
    if (!editing.open || !editing.pattern)
        return false;
    Dialogs &dialogs = view.dialogs();
    if (!dialogs.askYesNo(kSaveSalePatternQuestion, QString(), MessageIcon::None, false))
        return false;
    if (const std::optional<QString> error = saveSalePattern(*editing.pattern, location)) {
        dialogs.showMessage(QStringLiteral("特売パターンを保存できませんでした。\n%1").arg(*error),
                            kErrorTitle, MessageIcon::Critical);
        return false;
    }
    // This has to follow the successful write. Set earlier, a failed save would make
    // closeSalePattern say that nothing is unsaved.
    onDisk = editing.pattern;
    notice(kSalePatternSavedNote);
    return true;
}

}  // namespace shelflabels
