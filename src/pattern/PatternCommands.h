#pragma once
// The buttons that change the layout pattern: font, colour, border, defaults, show and
// underline toggles, element nudges and the print-position steps. Each changes the plain values
// and, when it changed them, ends in the JAN box; it draws nothing: the document tells the window
// what changed when the command ends, and the window shows it.

#include "pattern/LayoutPattern.h"
#include "pattern/PatternFile.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace shelflabels {

class EntryView;
struct SheetGeometry;

enum class NudgeDirection { Right, Left, Down, Up };
enum class PrintAxis { X, Y };
enum class PrintStep { Plus, Minus };

inline const QString kSavePatternQuestion = QStringLiteral("保存しますか？");
inline const QString kResetPatternQuestion = QStringLiteral("設定をデフォルトにもどしますか？");

// The size to store for a size the font dialog returned: half to even to whole points (a native
// dialog can return fractions); empty for a size that is no usable size, which keeps the old one.
std::optional<qint16> fontSizeFromDialog(double points);

// The value of an adjustment box: a decimal number in the C locale, full-width digits allowed;
// anything else, an empty box included, counts as 0.
double adjustmentValue(const QString &text);
// The shortest decimal text of an adjustment value ("3.5", "10", "-1").
QString adjustmentText(double value);
// Where the sheet prints, shown beside the adjustment boxes, whose texts need not say it:
// "印字位置 X 21.5 mm  Y 18.5 mm", to a hundredth of a millimetre.
QString printOriginCaption(const SheetGeometry &geometry);

// Font and colour buttons of the seven elements with a font; the barcode has none.
void chooseElementFont(LayoutPattern &pattern, EntryView &view, LabelElement element);
void chooseElementColour(LayoutPattern &pattern, EntryView &view, LabelElement element);
// 縁取: switches the border off, or on after a colour has been chosen.
void toggleBorder(LayoutPattern &pattern, EntryView &view);
// デフォルト: the restored defaults after a question.
void resetPattern(LayoutPattern &pattern, SheetGeometry &geometry, EntryView &view);

// The show toggle of any element, the underline toggle of the four that have one.
void toggleShown(LayoutPattern &pattern, EntryView &view, LabelElement element);
void toggleUnderline(LayoutPattern &pattern, EntryView &view, LabelElement element);
// One click of 右/左/下/上: the element moves 1 mm on paper; offsets stop at the 16-bit bounds.
void nudgeElement(LayoutPattern &pattern, EntryView &view, LabelElement element,
                  NudgeDirection direction);
// xプラス/xマイナス/yプラス/yマイナス: the adjustment text and the sheet origin move by 1 mm
// (0.1 mm with Shift) together, refused at 10 and -10.
void stepPrintPosition(LayoutPattern &pattern, SheetGeometry &geometry, EntryView &view,
                       PrintAxis axis, PrintStep step, double stepMm = 1.0);
// The bounds a typed print position and a printer's own stay in: the whole sheet of labels on an
// A4 page.
inline constexpr double kMaxOriginXMm = 210.0 - 3 * 57.0;
inline constexpr double kMaxOriginYMm = 297.0 - 10 * 25.3;

// pt保存: after "保存しますか？" writes the pattern and the sheet origin into data.txt in the
// configuration folder, replacing it whole or not at all. Failures, and texts code page 932
// cannot hold, are told in a message and leave the previous file as it was. Nothing is redrawn
// and the focus stays. True when the file was written.
bool savePatternFile(const LayoutPattern &pattern, const SheetGeometry &geometry, EntryView &view,
                     const PatternFileLocation &location = defaultPatternFileLocation());

}  // namespace shelflabels
