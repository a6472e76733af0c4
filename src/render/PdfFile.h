#pragma once
// PDF output that is never taken for whole when it is not: the page drawn with QPdfWriter (no
// print system), and a file replaced only once its new content is a complete PDF on disk.

#include "render/SheetRenderer.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// A PDF that a reader can open: the header, and a cross-reference table where the trailer says
// it starts, followed by the end-of-file marker. A file cut short anywhere fails this.
bool isCompletePdf(const QByteArray &bytes);

struct PdfPage {
    QByteArray bytes;  // empty when the painter could not start or end cleanly
    SheetDrawReport report;
};

// A PDF of pages A4 portrait pages with no margins at dpi, page k (0 on) drawn by drawPage on
// the printer surface, set to millimetres with (0, 0) at the paper's corner. Empty when the
// painter could not start or end cleanly or a drawing threw.
QByteArray drawPdfPages(int pages, int dpi,
                        const std::function<void(DrawingSurface &surface, int page)> &drawPage);

// The page the print command prints, as a PDF of one A4 portrait page with no margins at dpi:
// the sheet drawn for paper as the options say (at zoom 1.0).
PdfPage drawSheetPdf(const LabelSheet &sheet, const LayoutPattern &pattern,
                     const SheetGeometry &geometry, int dpi,
                     const DrawOptions &options = printerOptions());

// Several sheets, each with its own pattern, one page each in order, as drawSheetPdf draws one;
// pageDrawn, when given, is told of each page as soon as it is drawn.
struct PdfSheet {
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
};
struct PdfDocument {
    QByteArray bytes;                // empty when it failed
    QList<SheetDrawReport> reports;  // one per page
};
PdfDocument drawSheetsPdf(const QList<PdfSheet> &sheets, int dpi,
                          const DrawOptions &options = printerOptions(),
                          const std::function<void(int page)> &pageDrawn = {});

// Writes a file beside its target and puts it in the target's place only when it is a complete
// PDF, so that a failure at any point leaves the old file untouched. The temporary is removed
// unless commit() succeeded.
class PdfReplacement {
public:
    explicit PdfReplacement(const QString &target);
    ~PdfReplacement();
    PdfReplacement(const PdfReplacement &) = delete;
    PdfReplacement &operator=(const PdfReplacement &) = delete;

    // Creates the temporary in the target's folder; the error text when it cannot.
    std::optional<QString> create();
    // The temporary, for writers that open the file themselves (a printer's PDF output).
    QString temporaryPath() const { return m_temporary; }
    // Writes bytes into the temporary, each write and the flush checked.
    std::optional<QString> write(const QByteArray &bytes);
    // Checks the temporary is a complete PDF, syncs it to disk and renames it over the target.
    std::optional<QString> commit();

private:
    QString failure(const QString &reason) const;

    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

// Writes a complete PDF to the target as PdfReplacement does; the error text on failure.
std::optional<QString> replaceWithPdf(const QString &target, const QByteArray &bytes);
