#include "render/PdfFile.h"

#include "surface/PainterSurface.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file a name stands for: the target of a link is what gets replaced, not the link.
QString resolvedTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return info.absoluteFilePath();
}

}  // namespace

bool isCompletePdf(const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-"))
        return false;
    const QByteArray tail = bytes.right(64).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qint64 xref = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&ok);
    return ok && xref > 0 && xref < bytes.size() && bytes.mid(xref, 4) == "xref";
}

QByteArray drawPdfPages(int pages, int dpi,
                        const std::function<void(DrawingSurface &surface, int page)> &drawPage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool ended = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        PainterSurface surface(&writer, true);
        if (surface.begin()) {
            bool drawn = true;
            try {
                for (int page = 0; page < pages && drawn; ++page) {
                    if (page > 0)
                        drawn = writer.newPage();
                    surface.setScaleMillimetres();
                    drawPage(surface, page);
                }
            } catch (...) {
                drawn = false;
            }
            ended = surface.endDocument() && drawn;
        }
    }
    if (!ended || !isCompletePdf(bytes))
        bytes.clear();
    return bytes;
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
        document.reports.append(
            drawSheet(surface, page.sheet, page.pattern, page.geometry, options));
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
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

QString PdfReplacement::failure(const QString &reason) const
{
    return QStringLiteral("PDF ファイル「%1」に書き込めませんでした。%2")
        .arg(QDir::toNativeSeparators(m_target), reason);
}

std::optional<QString> PdfReplacement::create()
{
    const QFileInfo target(m_target);
    // A name of its own in the target's folder, so that the rename never crosses file systems;
    // created anew (never an existing file) with the permissions a new file gets.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.part")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        QFile file(target.dir().filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_temporary = file.fileName();
            if (target.exists())
                file.setPermissions(target.permissions());
            return std::nullopt;
        }
        if (!QFileInfo::exists(file.fileName()))
            return failure(file.errorString());
    }
    return failure(QStringLiteral("一時ファイルを作れませんでした。"));
}

std::optional<QString> PdfReplacement::write(const QByteArray &bytes)
{
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failure(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    return std::nullopt;
}

std::optional<QString> PdfReplacement::commit()
{
    QFile file(m_temporary);
    if (!file.open(QIODevice::ReadWrite))
        return failure(file.errorString());
    if (!isCompletePdf(file.readAll()))
        return failure(QStringLiteral("書き出した PDF が途中で切れています。"));
    // On disk before it takes the old file's place: a power cut must not leave an empty file
    // under the target's name.
    if (::fsync(file.handle()) != 0)
        return failure(systemReason(errno));
    file.close();
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        return failure(systemReason(errno));
    m_committed = true;
    return std::nullopt;
}

std::optional<QString> replaceWithPdf(const QString &target, const QByteArray &bytes)
{
    PdfReplacement replacement(target);
    if (std::optional<QString> error = replacement.create())
        return error;
    if (std::optional<QString> error = replacement.write(bytes))
        return error;
    return replacement.commit();
}
