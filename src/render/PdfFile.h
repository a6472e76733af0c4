#pragma once
// PDF output that is never taken for whole when it is not: the page drawn with QPdfWriter (no
// print system), and a file replaced only once its new content is a complete PDF on disk.

#include "render/SheetRenderer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class QIODevice;
class QPdfWriter;

namespace shelflabels {

class PainterSurface;

// A PDF that a reader can open: the header, and a cross-reference table where the trailer says
// it starts, followed by the end-of-file marker. A file cut short anywhere fails this.
bool isCompletePdf(const QByteArray &bytes);
// The same of a file's bytes, read through an open device without reading it whole.
bool isCompletePdf(QIODevice &device);

// Puts the exact A4 size (595.28 × 841.89 pt) in the page boxes of a PDF Qt's writer gave A4
// in whole points, keeping the page's top and left edges where the drawing has them and every
// byte offset as it was; other sizes stay. The device's version rewrites the file in place
// (open for reading and writing) and is false when it could not.
void writeExactA4(QByteArray &pdf);
bool writeExactA4(QIODevice &pdf);

struct PdfSheet {
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
    // The price elements and the master's prices, when any of them prints.
    std::optional<LabelExtras> extras = std::nullopt;
};

struct PdfPage {
    QByteArray bytes;  // empty when the painter could not start or end cleanly
    SheetDrawReport report;
};

// A PDF drawn page by page into a device that the caller keeps open: A4 portrait pages with no
// margins at dpi, each page on the printer surface set to millimetres with (0, 0) at the paper's
// corner. Qt's writer sends a page to the device once the next one begins, so memory does not
// grow with the pages.
class PdfPageStream {
public:
    PdfPageStream(QIODevice *device, int dpi);
    ~PdfPageStream();
    PdfPageStream(const PdfPageStream &) = delete;
    PdfPageStream &operator=(const PdfPageStream &) = delete;

    // Draws the next page; false once the painter could not start, a page could not begin or a
    // drawing threw (later pages are then not drawn).
    bool drawPage(const std::function<void(DrawingSurface &surface)> &draw);
    // Ends the document (an empty page when none was drawn); true when every page was drawn
    // and the end went well. The device is left open, its last bytes perhaps still buffered.
    bool finish();
    int pages() const { return m_pages; }

private:
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PainterSurface> m_surface;
    int m_pages = 0;
    bool m_ok = true;
    bool m_finished = false;
};

// A PDF of pages pages, as PdfPageStream draws them, in memory. Empty when the painter could
// not start or end cleanly or a drawing threw.
QByteArray drawPdfPages(int pages, int dpi,
                        const std::function<void(DrawingSurface &surface, int page)> &drawPage);

// One sheet on the next page of a stream as the print command prints it: drawn for paper as the
// options say (at zoom 1.0).
bool drawSheetPage(PdfPageStream &stream, const PdfSheet &page, SheetDrawReport &report,
                   const DrawOptions &options = printerOptions());

// The page the print command prints, as a PDF of one A4 portrait page with no margins at dpi:
// the sheet drawn for paper as the options say (at zoom 1.0).
PdfPage drawSheetPdf(const LabelSheet &sheet, const LayoutPattern &pattern,
                     const SheetGeometry &geometry, int dpi,
                     const DrawOptions &options = printerOptions());

// Several sheets, each with its own pattern, one page each in order, as drawSheetPdf draws one;
// pageDrawn, when given, is told of each page as soon as it is drawn.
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

    // Creates the temporary in the target's folder, open for writing, and removes a leftover of
    // an earlier export to the same target that no running program holds; the error text when
    // it cannot.
    std::optional<QString> create();
    // The temporary, open from its creation on: writers draw into it through this descriptor
    // and never open it again by name, which a link put in its place would redirect.
    QIODevice *device() { return &m_file; }
    int descriptor() const { return m_file.handle(); }
    QString temporaryPath() const { return m_temporary; }
    // Writes bytes into the temporary, each write and the flush checked.
    std::optional<QString> write(const QByteArray &bytes);
    // Checks the temporary is a complete PDF, syncs it to disk and renames it over the target.
    std::optional<QString> commit();

private:
    QString failure(const QString &reason) const;
    // Whether the temporary's name still stands for the file this object created.
    bool stillOurs() const;

    QString m_target;
    QString m_temporary;
    QFile m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_committed = false;
};

// Writes a complete PDF to the target as PdfReplacement does; the error text on failure.
std::optional<QString> replaceWithPdf(const QString &target, const QByteArray &bytes);

}  // namespace shelflabels
