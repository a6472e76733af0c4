#pragma once
// The check before a page goes out: every label that will print, measured and drawn as the
// printer will draw it, and what is wrong with it, label by label, so that no sheet is spent on
// labels without bars, texts off the label or symbols that will not scan.

#include "pattern/LayoutPattern.h"
#include "print/LabelRange.h"
#include "render/SheetRenderer.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class QFont;
class QImage;

namespace shelflabels {

enum class PreflightCheck {
    NoBarcode,             // the label prints without bars
    NotPrinted,            // texts but no product name: nothing of the label prints
    OffLabel,              // an element's ink crosses the label's edge
    InQuietZone,           // an element's ink stands in the symbol or its quiet zones
    UndrawableCharacters,  // characters the font cannot draw print as boxes
    NarrowModules,         // modules below 0.264 mm at the printer's resolution
    DoesNotDecode,         // the symbol drawn at the printer's resolution does not read back
    TextCut,               // a text that shrinks to fit was cut even at its smallest
    TextOverText,          // one text's ink over another's
    NeighbourInk,          // a neighbouring label's ink over this label's symbol or texts
    OutsidePrintableArea,  // the label reaches into the printer's unprintable edge
};

struct PreflightProblem {
    int label = 0;  // 1 to 30
    PreflightCheck check = PreflightCheck::NoBarcode;
    QString text;  // in Japanese, without the label number
    int page = 0;  // the sheet of a job, 1 on; 0 for the one sheet of the entry window
};

struct PreflightReport {
    QList<PreflightProblem> problems;  // in label order, then in the order of the checks
    bool decoded = false;              // each symbol was read back at the printer's resolution

    bool clean() const { return problems.isEmpty(); }
    bool has(PreflightCheck check) const;
    QList<int> labels() const;  // the labels concerned, ascending, each once
    // One line per problem: "ラベル7: ...", and "3 枚目 ラベル12: ..." for a sheet of a job.
    QStringList lines() const;
};

// What the checks on one thread keep from one sheet to the next: the fonts at the printer's
// resolution and what their texts measure, and the pictures the symbols are read back on. The
// sheets of a job share their pattern and most of their texts, and a font built anew for each
// sheet is looked up under Qt's font lock, which the drawing of the pages waits for meanwhile.
// Used by one thread at a time; it holds nothing any check's finding depends on.
class PreflightMemo {
public:
    PreflightMemo();
    ~PreflightMemo();
    PreflightMemo(const PreflightMemo &) = delete;
    PreflightMemo &operator=(const PreflightMemo &) = delete;

    struct Kept;
    // What is kept for checks at dpi; what was kept for another resolution is let go.
    Kept &at(int dpi);

private:
    std::unique_ptr<Kept> m_kept;
};

struct PreflightOptions {
    int dpi = 600;              // the printer's resolution, where bars and texts are measured
    bool decode = true;         // draw each symbol at that resolution and read it back
    bool widerModules = false;  // the setting that widens modules below 0.264 mm
    // The price elements and prices the labels print with, as drawSheet takes them.
    const LabelExtras *extras = nullptr;
    // Kept from the sheets checked before on this thread; none: the sheet is checked afresh.
    PreflightMemo *memo = nullptr;
};

// Every check on the labels that will print (the selected ones with a product name, and
// those with texts but no name), with the symbols as options.widerModules draws them.
PreflightReport preflightSheet(const LabelSheet &sheet, const LayoutPattern &pattern,
                               const SheetGeometry &geometry, const LabelSelection &labels,
                               const PreflightOptions &options = {});

// Whether a problem changes what prints: all do but narrow modules of a symbol the check read
// back, which prints and scans all the same.
bool changesPrint(const PreflightReport &report, const PreflightProblem &problem);
// The problems that change what prints; empty when the report holds only lighter findings,
// which are then no question before printing.
QList<PreflightProblem> problemsThatChangePrint(const PreflightReport &report);
// The lighter findings as one line for the whole sheet; empty when there are none.
QString lighterFindingsLine(const PreflightReport &report);

// The checks one by one, for the preflight and for tests.

// Why a JAN gets no bars, in Japanese; nothing for a JAN that gets them and for an empty one,
// which nobody meant to print as a symbol.
std::optional<QString> barcodeProblem(const QString &jan);
// A label with a JAN, maker, spec, lot or price but no product name, which prints nothing.
bool isLostWithoutName(const LabelRecord &record);
// Where the ink of text lies when it is drawn as the printer surface draws it: the top-left
// corner of its first character at topLeft (millimetres), the font at its printed size,
// measured at dpi. Underlines count. Empty for text that leaves no ink.
QRectF textInkMm(const QFont &font, const QString &text, QPointF topLeft, int dpi);
// Characters of text that print as boxes in this font: user-defined characters (F040 to F9FC in
// Shift-JIS) and those no installed font can draw. Each once, in order.
QString undrawableCharacters(const QFont &font, const QString &text);
// Those characters as a problem line names them: each that no screen shows (a user-defined or
// unassigned character, a control character) as its code, "U+F040", the others as themselves.
QString shownCharacters(const QString &characters);
// What a decoder reads along row y of an image of one EAN symbol drawn in whole pixels on white,
// the right way up: the digits, or empty.
QString decodeEanRow(const QImage &image, int y);

}  // namespace shelflabels
