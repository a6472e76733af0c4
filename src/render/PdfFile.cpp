#include "render/PdfFile.h"

#include "surface/PainterSurface.h"
#include "textio/Leftovers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shelflabels {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file a name stands for: the target of a link is what gets replaced, not the link.
QString resolvedTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        // Empty when the link points at nothing; the link's own absolute path is used then.
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return info.absoluteFilePath();
}

}  // namespace

namespace {

// The check of isCompletePdf on the file's first bytes, its last ones and the size.
bool isCompletePdf(const QByteArray &head, const QByteArray &last, qint64 size,
                   const std::function<QByteArray(qint64 at)> &fourAt)
{
    if (!head.startsWith("%PDF-"))
        return false;
    const QByteArray tail = last.trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qint64 xref = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&ok);
    return ok && xref > 0 && xref < size && fourAt(xref) == "xref";
}

}  // namespace

namespace {

// Qt's writer gives a page its size in whole points, 595 × 842 for A4, and puts the page's top
// at 842: the page is 0.11 pt taller than A4 and 0.28 pt narrower. The exact box keeps that top
// and the left edge where the drawing is measured from, so that no label moves, and is written
// in as many bytes, so that no offset in the file changes.
constexpr char kQtA4Box[] = "/MediaBox [0 0 595.000000 842.000000]";
constexpr char kExactA4Box[] = "/MediaBox [0 0.11024 595.2756 842.00]";
static_assert(sizeof(kQtA4Box) == sizeof(kExactA4Box));
constexpr qsizetype kBoxLength = sizeof(kQtA4Box) - 1;

}  // namespace

void writeExactA4(QByteArray &pdf)
{
    for (qsizetype at = pdf.indexOf(kQtA4Box); at >= 0; at = pdf.indexOf(kQtA4Box, at))
        pdf.replace(at, kBoxLength, kExactA4Box);
}

bool writeExactA4(QIODevice &pdf)
{
    constexpr qint64 kChunk = qint64(1) << 20;
    const qint64 size = pdf.size();
    for (qint64 from = 0; from < size; from += kChunk) {
        // Each chunk with the start of the next, so that a box across the seam is found.
        if (!pdf.seek(from))
            return false;
        const QByteArray chunk = pdf.read(kChunk + kBoxLength - 1);
        for (qsizetype at = chunk.indexOf(kQtA4Box); at >= 0 && at < kChunk;
             at = chunk.indexOf(kQtA4Box, at + 1)) {
            if (!pdf.seek(from + at) || pdf.write(kExactA4Box, kBoxLength) != kBoxLength)
                return false;
        }
    }
    return pdf.seek(size);
}

bool isCompletePdf(const QByteArray &bytes)
{
    return isCompletePdf(bytes.left(5), bytes.right(64), bytes.size(),
                         [&](qint64 at) { return bytes.mid(at, 4); });
}

bool isCompletePdf(QIODevice &device)
{
    const qint64 size = device.size();
    const auto readAt = [&](qint64 at, qint64 length) {
        return device.seek(at) ? device.read(length) : QByteArray();
    };
    return isCompletePdf(readAt(0, 5), readAt(std::max<qint64>(0, size - 64), 64), size,
                         [&](qint64 at) { return readAt(at, 4); });
}

PdfPageStream::PdfPageStream(QIODevice *device, int dpi)
    : m_writer(std::make_unique<QPdfWriter>(device))
{
    m_writer->setResolution(dpi);
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(), QPageLayout::Millimeter));
    m_surface = std::make_unique<PainterSurface>(m_writer.get(), true);
}

PdfPageStream::~PdfPageStream() { finish(); }

bool PdfPageStream::drawPage(const std::function<void(DrawingSurface &surface)> &draw)
{
    if (!m_ok || m_finished)
        return false;
    if (m_pages == 0)
        m_ok = m_surface->begin();
    else
        m_ok = m_writer->newPage();
    if (!m_ok)
        return false;
    ++m_pages;
    try {
        m_surface->setScaleMillimetres();
        draw(*m_surface);
    } catch (...) {
        m_ok = false;
    }
    return m_ok;
}

bool PdfPageStream::finish()
{
    if (m_finished)
        return m_ok;
    m_finished = true;
    if (m_pages == 0)
        m_ok = m_ok && m_surface->begin();
    const bool ended = m_surface->endDocument();
    m_ok = m_ok && ended;
    return m_ok;
}

QByteArray drawPdfPages(int pages, int dpi,
                        const std::function<void(DrawingSurface &surface, int page)> &drawPage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    {
        PdfPageStream stream(&buffer, dpi);
        for (int page = 0; page < pages && drawn; ++page)
            drawn = stream.drawPage([&](DrawingSurface &surface) { drawPage(surface, page); });
        drawn = stream.finish() && drawn;
    }
    if (!drawn || !isCompletePdf(bytes))
        bytes.clear();
    writeExactA4(bytes);
    return bytes;
}

namespace {

// The options with the page's own price elements and prices, when it has them.
DrawOptions withPageExtras(const DrawOptions &options, const PdfSheet &page)
{
    DrawOptions drawn = options;
    if (page.extras)
        drawn.extras = &*page.extras;
    return drawn;
}

}  // namespace

bool drawSheetPage(PdfPageStream &stream, const PdfSheet &page, SheetDrawReport &report,
                   const DrawOptions &options)
{
    return stream.drawPage([&](DrawingSurface &surface) {
        report = drawSheet(surface, page.sheet, page.pattern, page.geometry,
                           withPageExtras(options, page));
    });
}

PdfPage drawSheetPdf(const LabelSheet &sheet, const LayoutPattern &pattern,
                     const SheetGeometry &geometry, int dpi, const DrawOptions &options)
{
    PdfPage page;
    page.bytes = drawPdfPages(1, dpi, [&](DrawingSurface &surface, int) {
        page.report = drawSheet(surface, sheet, pattern, geometry, options);
    });
    return page;
}

PdfDocument drawSheetsPdf(const QList<PdfSheet> &sheets, int dpi, const DrawOptions &options,
                          const std::function<void(int page)> &pageDrawn)
{
    PdfDocument document;
    document.bytes = drawPdfPages(int(sheets.size()), dpi, [&](DrawingSurface &surface, int k) {
        const PdfSheet &page = sheets[k];
        document.reports.append(drawSheet(surface, page.sheet, page.pattern, page.geometry,
                                          withPageExtras(options, page)));
        if (pageDrawn)
            pageDrawn(k);
    });
    if (document.bytes.isEmpty())
        document.reports.clear();
    return document;
}

PdfReplacement::PdfReplacement(const QString &target) : m_target(resolvedTarget(target)) {}

PdfReplacement::~PdfReplacement()
{
    if (m_committed || m_temporary.isEmpty())
        return;
    m_file.close();
    if (stillOurs())
        QFile::remove(m_temporary);
}

QString PdfReplacement::failure(const QString &reason) const
{
    return QStringLiteral("PDF ファイル「%1」に書き込めませんでした。%2")
        .arg(QDir::toNativeSeparators(m_target), reason);
}

bool PdfReplacement::stillOurs() const
{
    struct stat named {};
    if (::lstat(QFile::encodeName(m_temporary).constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    return named.st_dev == m_device && named.st_ino == m_inode;
}

namespace {

// Whether folder holds a name a PDF export to fileName leaves when it is killed. Looked through
// unsorted and by the bare names: the sorted listing of a folder of a thousand label files took
// an export as long as its checks.
bool mayHoldPdfLeftover(const QString &folder, const QString &fileName)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return true;  // let the removal look for itself
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        // Every such name begins with a dot.
        if (entry->d_name[0] == '.'
            && isPdfLeftoverOf(QFile::decodeName(entry->d_name), fileName)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::optional<QString> PdfReplacement::create()
{
    const QFileInfo target(m_target);
    if (mayHoldPdfLeftover(target.dir().path(), target.fileName()))
        removeLeftovers(target.dir().path(), [&](const QString &name) {
            return isPdfLeftoverOf(name, target.fileName());
        });
    // A name of its own in the target's folder, so that the rename never crosses file systems;
    // created anew (never an existing file, never through a link) with the permissions a new
    // file gets, and kept open: nothing opens it by name again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.part")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        m_file.setFileName(target.dir().filePath(name));
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            m_temporary = m_file.fileName();
            struct stat created {};
            if (::fstat(m_file.handle(), &created) != 0)
                return failure(systemReason(errno));
            m_device = created.st_dev;
            m_inode = created.st_ino;
            struct stat old {};
            if (::stat(QFile::encodeName(m_target).constData(), &old) == 0)
                ::fchmod(m_file.handle(), old.st_mode & 07777);
            return std::nullopt;
        }
        if (!QFileInfo::exists(m_file.fileName()))
            return failure(m_file.errorString());
    }
    return failure(QStringLiteral("一時ファイルを作れませんでした。"));
}

std::optional<QString> PdfReplacement::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        return failure(m_file.errorString());
    return std::nullopt;
}

std::optional<QString> PdfReplacement::commit()
{
    if (!m_file.isOpen())
        return failure(QStringLiteral("一時ファイルを作れませんでした。"));
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return failure(m_file.errorString());
    if (!writeExactA4(m_file) || !m_file.flush())
        return failure(m_file.errorString());
    if (!isCompletePdf(m_file))
        return failure(QStringLiteral("書き出した PDF が途中で切れています。"));
    // On disk before it takes the old file's place: a power cut must not leave an empty file
    // under the target's name.
    if (::fsync(m_file.handle()) != 0)
        return failure(systemReason(errno));
    // Held open to the rename, so that no other program takes it for a leftover meanwhile.
    pauseBeforeRenameForTesting();
    if (!stillOurs())
        return failure(QStringLiteral("一時ファイルが別のファイルに置き換えられました。"));
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        return failure(systemReason(errno));
    m_committed = true;
    m_file.close();
    return std::nullopt;
}

std::optional<QString> replaceWithPdf(const QString &target, const QByteArray &bytes)
{
    // An early return destroys the replacement, which removes the temporary.
    PdfReplacement replacement(target);
    if (std::optional<QString> error = replacement.create())
        return error;
    if (std::optional<QString> error = replacement.write(bytes))
        return error;
    return replacement.commit();
}

}  // namespace shelflabels
