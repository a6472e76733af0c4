#include "catalog/JobOutput.h"

#include "render/SheetRenderer.h"

#include <QDir>
#include <QFileDevice>

namespace {

QString failureLine(int page, int label)
{
    return QStringLiteral("%1 枚目 ラベル%2: 描画に失敗したため、途中までしか印刷できませんでした")
        .arg(page)
        .arg(label);
}

}  // namespace

void drawJobPage(DrawingSurface &surface, const PrintJob &job, int k, const LayoutPattern &pattern,
                 const SheetGeometry &geometry, const DrawOptions &options, QStringList &failures)
{
    const SheetDrawReport report = drawSheet(surface, job.page(k), pattern, geometry, options);
    for (const int n : report.failed)
        failures.append(failureLine(k + 1, n));
}

PreflightReport preflightJob(
    const PrintJob &job, const LayoutPattern &pattern, const SheetGeometry &geometry,
    const PreflightOptions &options, const std::function<bool(int pagesDone)> &progress,
    const std::function<void(PreflightReport &report, const LabelSheet &sheet)> &moreChecks)
{
    PreflightReport all;
    JobPages pages(job);
    LabelSheet sheet;
    while (pages.next(sheet)) {
        PreflightReport one = preflightSheet(sheet, pattern, geometry, allLabels(), options);
        if (moreChecks)
            moreChecks(one, sheet);
        for (PreflightProblem problem : one.problems) {
            problem.page = pages.number();
            all.problems.append(problem);
        }
        if (progress && !progress(pages.number()))
            break;
    }
    return all;
}

BackgroundJobPreflight::BackgroundJobPreflight(const PrintJob &job, const LayoutPattern &pattern,
                                               const SheetGeometry &geometry,
                                               const PreflightOptions &options)
    : m_job(job), m_pattern(pattern), m_geometry(geometry), m_options(options)
{
}

void BackgroundJobPreflight::start()
{
    if (m_started)
        return;
    m_started = true;
    m_thread =
        std::thread([this] { m_report = preflightJob(m_job, m_pattern, m_geometry, m_options); });
}

const PreflightReport &BackgroundJobPreflight::report()
{
    start();
    if (m_thread.joinable())
        m_thread.join();
    return m_report;
}

std::optional<QString> JobPdfFile::draw(const PrintJob &job, const LayoutPattern &pattern,
                                        const SheetGeometry &geometry, int dpi,
                                        const DrawOptions &options,
                                        const std::function<void(int page)> &pageDrawn)
{
    if (std::optional<QString> error = m_replacement.create())
        return error;
    bool drawn = true;
    {
        PdfPageStream stream(m_replacement.device(), dpi);
        for (int k = 0; k < job.pageCount() && drawn; ++k) {
            drawn = stream.drawPage([&](DrawingSurface &surface) {
                drawJobPage(surface, job, k, pattern, geometry, options, m_failures);
            });
            if (drawn && pageDrawn)
                pageDrawn(k);
        }
        drawn = stream.finish() && drawn;
    }
    if (!drawn) {
        // A full disk or a file size limit shows as the file's error, when Qt's writer left one.
        const auto *file = qobject_cast<const QFileDevice *>(m_replacement.device());
        const QString reason = file && file->error() != QFileDevice::NoError
                                   ? file->errorString()
                                   : QStringLiteral("ディスクがいっぱいか、書き込めない場所です。");
        return QStringLiteral("PDF ファイル「%1」に書き込めませんでした。%2")
            .arg(QDir::toNativeSeparators(m_target), reason);
    }
    return std::nullopt;
}
