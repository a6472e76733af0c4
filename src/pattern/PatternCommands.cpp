#include "pattern/PatternCommands.h"

#include "pattern/FontFaces.h"
#include "pattern/PatternDefaults.h"
#include "surface/SheetGeometry.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace shelflabels {

namespace {
// One step towards a 16-bit bound, stopping there: a wrap would throw the element 65 m away.
qint16 stepClamped(qint16 value, int delta)
{
    const int next = int(value) + delta;
    if (next > std::numeric_limits<qint16>::max() || next < std::numeric_limits<qint16>::min())
        return value;
    return qint16(next);
}
}  // namespace

std::optional<qint16> fontSizeFromDialog(double points)
{
    if (!std::isfinite(points))
        return std::nullopt;
    const qint16 size = roundHalfEven16(points);
    if (size < 1)
        return std::nullopt;
    return size;
}

double adjustmentValue(const QString &text)
{
    // The box takes Japanese input, where a digit typed in full width is still a digit.
    bool ok = false;
    const double v = text.normalized(QString::NormalizationForm_KC).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString adjustmentText(double value)
{
    // Fifteen digits hide the binary noise of a typed fraction plus one ("0.7" - 1 stays "-0.3");
    // 'g' drops trailing zeros and the point of whole numbers.
    return QString::number(value, 'g', 15);
}

QString printOriginCaption(const SheetGeometry &geometry)
{
    // Through whole hundredths, so that neither binary noise nor a negative zero shows.
    const auto mm = [](double v) {
        return QString::number(roundHalfEven(v * 100) / 100.0, 'g', 15);
    };
    return QStringLiteral("印字位置 X %1 mm  Y %2 mm")
        .arg(mm(geometry.originX), mm(geometry.originY));
}

void chooseElementFont(LayoutPattern &pattern, EntryView &view, LabelElement element)
{
    if (!hasFont(element))
        return;
    ElementStyle &style = pattern.style(element);
    // Qt's dialog cannot show a face that exists here only as a substitution, so it opens on
    // the stand-in and the stored name is kept while that comes back unchanged.
    const FontChoice initial{standInFace(style.fontName), double(style.fontSize), style.bold,
                             style.italic};
    const std::optional<FontChoice> chosen = view.dialogs().chooseFont(initial);
    if (!chosen) {
        view.moveFocusToJanBox();
        return;
    }
    style.fontName = faceToStore(style.fontName, chosen->name);
    if (const std::optional<qint16> size = fontSizeFromDialog(chosen->size))
        style.fontSize = *size;
    style.bold = chosen->bold;
    style.italic = chosen->italic;
    view.moveFocusToJanBox();
}

void chooseElementColour(LayoutPattern &pattern, EntryView &view, LabelElement element)
{
    if (!hasFont(element))
        return;
    ElementStyle &style = pattern.style(element);
    const std::optional<Colour> chosen = view.dialogs().chooseColour(Colour(style.color));
    if (!chosen)
        return;  // the focus stays on the button
    style.color = qint32(*chosen);
    view.moveFocusToJanBox();
}

void toggleBorder(LayoutPattern &pattern, EntryView &view)
{
    if (!isBorderOn(pattern)) {
        const std::optional<Colour> chosen =
            view.dialogs().chooseColour(Colour(pattern.borderColor));
        if (!chosen) {
            // A text read from a file that was neither state becomes the off state.
            pattern.borderOn = kBorderOffText;
            return;
        }
        pattern.borderOn = kBorderOnText;
        pattern.borderColor = qint32(*chosen);
    } else {
        pattern.borderOn = kBorderOffText;  // the colour stays for the next time
    }
    view.moveFocusToJanBox();
}

void resetPattern(LayoutPattern &pattern, SheetGeometry &geometry, EntryView &view)
{
    if (!view.dialogs().askYesNo(kResetPatternQuestion, QString(), MessageIcon::None, false))
        return;
    restoreDefaultPattern(pattern, geometry);
    view.moveFocusToJanBox();
}

void toggleShown(LayoutPattern &pattern, EntryView &view, LabelElement element)
{
    // Only the text that leads back to "shown" is tested, so any other text read from a file
    // (which hides the element) becomes the hidden state and the next click shows it.
    QString &shown = pattern.style(element).shown;
    shown = shown == kHiddenText ? kShownText : kHiddenText;
    view.moveFocusToJanBox();
}

void toggleUnderline(LayoutPattern &pattern, EntryView &view, LabelElement element)
{
    if (!hasUnderlineToggle(element))
        return;
    QString &underline = pattern.style(element).underline;
    underline = underline == kUnderlineText ? kNoUnderlineText : kUnderlineText;
    view.moveFocusToJanBox();
}

void nudgeElement(LayoutPattern &pattern, EntryView &view, LabelElement element,
                  NudgeDirection direction)
{
    ElementStyle &style = pattern.style(element);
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

void stepPrintPosition(LayoutPattern &pattern, SheetGeometry &geometry, EntryView &view,
                       PrintAxis axis, PrintStep step, double stepMm)
{
    QString &text = axis == PrintAxis::X ? pattern.adjustX : pattern.adjustY;
    double &origin = axis == PrintAxis::X ? geometry.originX : geometry.originY;
    const double value = adjustmentValue(text);
    const bool plus = step == PrintStep::Plus;
    // A hair of tolerance, so that ten steps of 0.1 reach 10 despite binary fractions.
    if (plus ? value >= 10 - 1e-9 : value <= -10 + 1e-9)
        return;
    const double delta = plus ? stepMm : -stepMm;
    text = adjustmentText(value + delta);
    origin += delta;
    view.moveFocusToJanBox();
}

bool savePatternFile(const LayoutPattern &pattern, const SheetGeometry &geometry, EntryView &view,
                     const PatternFileLocation &location)
{
    Dialogs &dialogs = view.dialogs();
    if (!dialogs.askYesNo(kSavePatternQuestion, QString(), MessageIcon::None, false))
        return false;
    ItemWriter writer;
    // The origin goes with the adjustment texts, so the next start prints where this one does
    // and the boxes show what they show now.
    writePatternBlock(writer, pattern, PrintOrigin{geometry.originX, geometry.originY});
    const std::optional<QByteArray> bytes = encodeShiftJis(writer.text);
    if (!writer.unencodable.isEmpty() || !bytes) {
        dialogs.showMessage(unencodableMessage(writer), kErrorTitle, MessageIcon::Critical);
        return false;
    }
    const auto fail = [&](const QString &reason) {
        dialogs.showMessage(QStringLiteral("パターンを保存できませんでした。\n%1").arg(reason),
                            kErrorTitle, MessageIcon::Critical);
        return false;
    };
    if (location.configDir.isEmpty() || !QDir().mkpath(location.configDir))
        return fail(QStringLiteral("設定フォルダ「%1」を作れませんでした。")
                        .arg(QDir::toNativeSeparators(location.configDir)));
    if (const std::optional<QString> error =
            writeFileAtomically(patternFileSavePath(location), *bytes))
        return fail(*error);
    return true;
}

}  // namespace shelflabels
