/*
 * Turns a print job into checked pages, drawn pages or a PDF. For each page, JobExtras finds the
 * products by JAN and computes the label extras, which drawJobPage and preflightJob hand on
 * through a pointer in their options. Preflight gathers the problems of the pages into one report,
 * directly or on a thread whose result is read after joining it. JobPdfFile::draw sends pages
 * through drawJobPage to a replacement file; labels that fail there are listed as messages and do
 * not stop the job.
 */
#include "catalog/JobOutput.h"

#include "render/SheetRenderer.h"

#include <QDir>
#include <QFileDevice>

namespace shelflabels {

namespace {

QString failureLine(int page, int label)
{
    return QStringLiteral("%1 枚目 ラベル%2: 描画に失敗したため、途中までしか印刷できませんでした")
        .arg(page)
        .arg(label);
}

}  // namespace

// Keeps a pointer to the job, not a copy, so the job must outlive this object and stay unchanged
// while the stored indexes are in use. When two items share a JAN, the later one is found.
JobExtras::JobExtras(const PrintJob &job, const PricePattern &prices,
                     const std::optional<SalePattern> &sale, TaxRounding rounding,
                     const QDate &today)
    : m_job(&job), m_prices(prices), m_sale(sale), m_rounding(rounding), m_today(today)
{
    if (!changesPrinting(m_prices) && !m_sale)
        return;  // nothing to look up
    m_items.reserve(job.size());
    for (qsizetype i = 0; i < job.size(); ++i)
        m_items.insert(job.items().at(i).product.jan, i);
}

std::optional<LabelExtras> JobExtras::forPage(const LabelSheet &sheet) const
{
    // Without a job there are no extras, and the callers then pass a null pointer on.
    if (!m_job)
        return std::nullopt;
    return printExtras(
        sheet, m_prices, m_sale,
        [this](const QString &jan) -> std::optional<Product> {
            const auto found = m_items.constFind(jan);
            if (found == m_items.cend())
                return std::nullopt;
            return m_job->items().at(*found).product;
        },
        m_rounding, m_today);
}

void drawJobPage(DrawingSurface &surface, const PrintJob &job, int k, const LayoutPattern &pattern,
                 const SheetGeometry &geometry, const DrawOptions &options, QStringList &failures,
                 const JobExtras &extras)
{
    const LabelSheet sheet = job.page(k);
    const std::optional<LabelExtras> pageExtras = extras.forPage(sheet);
    DrawOptions drawn = options;
    // Points into the local pageExtras, which therefore has to live until drawSheet returns.
    drawn.extras = pageExtras ? &*pageExtras : nullptr;
    const SheetDrawReport report = drawSheet(surface, sheet, pattern, geometry, drawn);
    // k counts from 0 but the message from 1: a failure on k = 0 is reported for sheet 1.
    for (const int n : report.failed)
        failures.append(failureLine(k + 1, n));
}

PreflightReport preflightJob(
    const PrintJob &job, const LayoutPattern &pattern, const SheetGeometry &geometry,
    const PreflightOptions &options, const JobExtras &extras,
    const std::function<bool(int pagesDone)> &progress,
    const std::function<void(PreflightReport &report, const LabelSheet &sheet)> &moreChecks)
{
    PreflightReport all;
    JobPages pages(job);
    LabelSheet sheet;
    // The job's sheets share their fonts and many of their texts.
    PreflightMemo memo;
    while (pages.next(sheet)) {
        const std::optional<LabelExtras> pageExtras = extras.forPage(sheet);
        PreflightOptions checked = options;
        checked.extras = pageExtras ? &*pageExtras : nullptr;
        // A memo supplied by the caller is kept; otherwise one memo serves the whole run.
        if (!checked.memo)
            checked.memo = &memo;
        PreflightReport one = preflightSheet(sheet, pattern, geometry, allLabels(), checked);
        // Runs before the problems are copied, so those it adds also get their page number.
        if (moreChecks)
            moreChecks(one, sheet);
        for (PreflightProblem problem : one.problems) {
            problem.page = pages.number();
            all.problems.append(problem);
        }
        // Asked after the page's problems are stored, so stopping still returns the findings up to
        // and including this page.
        if (progress && !progress(pages.number()))
            break;
    }
    return all;
}

BackgroundJobPreflight::BackgroundJobPreflight(const PrintJob &job, const LayoutPattern &pattern,
                                               const SheetGeometry &geometry,
                                               const PreflightOptions &options,
                                               const JobExtras &extras)
    : m_job(job), m_pattern(pattern), m_geometry(geometry), m_options(options), m_extras(extras)
{
}

void BackgroundJobPreflight::start()
{
    if (m_started)
        return;
    m_started = true;
    // The thread writes m_report without a lock; it may be read only after the join in report().
    // The job that the extras point to must stay alive until then.
    m_thread = std::thread(
        [this] { m_report = preflightJob(m_job, m_pattern, m_geometry, m_options, m_extras); });
}

const PreflightReport &BackgroundJobPreflight::report()
{
    // Starts the check if nobody has, then waits for it; later calls find the thread already
    // joined and return the same report.
    start();
    if (m_thread.joinable())
        m_thread.join();
    return m_report;
}

std::optional<QString> JobPdfFile::draw(const PrintJob &job, const LayoutPattern &pattern,
                                        const SheetGeometry &geometry, int dpi,
                                        const DrawOptions &options, const JobExtras &extras,
                                        const std::function<void(int page)> &pageDrawn)
{
    if (std::optional<QString> error = m_replacement.create())
        return error;
    bool drawn = true;
    {
        PdfPageStream stream(m_replacement.device(), dpi);
        for (int k = 0; k < job.pageCount() && drawn; ++k) {
            // A false result ends the loop, so no further page is tried after a failed write.
            drawn = stream.drawPage([&](DrawingSurface &surface) {
                drawJobPage(surface, job, k, pattern, geometry, options, m_failures, extras);
            });
            if (drawn && pageDrawn)
                pageDrawn(k);
        }
        // finish() stands first so that it is called even when a page has failed; the other order
        // would skip it. The block then destroys the stream before the file's error is read.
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
    // The pages are now in the replacement; draw() itself does not put it in the place of
    // m_target.
    return std::nullopt;
}

}  // namespace shelflabels
