#pragma once
// A job's pages as one PDF (a printer's job is the window's, through drawJobPage), and the check
// before printing over every page: each sheet made, drawn or checked and dropped before the next,
// so memory stays what one page needs however long the job.

#include "catalog/PrintExtras.h"
#include "catalog/PrintJob.h"
#include "pattern/LayoutPattern.h"
#include "print/Preflight.h"
#include "render/PdfFile.h"
#include "surface/SheetGeometry.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <thread>

namespace shelflabels {

class DrawingSurface;

// What the pages of a job print beyond the six, as the print command works it out for a sheet
// (printExtras): the price elements, the texts that fit and, when the print chose 特売, the sale
// pattern. Each label's prices are those of its product as the job chose it, the price its
// label prints having been taken then too. Made without arguments it adds nothing: every page
// prints as it always did.
class JobExtras {
public:
    JobExtras() = default;
    // sale is the sale pattern when the print chose 特売, else none. The job must outlive this.
    JobExtras(const PrintJob &job, const PricePattern &prices,
              const std::optional<SalePattern> &sale, TaxRounding rounding, const QDate &today);

    // What this page of the job prints beyond the six; none when nothing does.
    std::optional<LabelExtras> forPage(const LabelSheet &sheet) const;

private:
    const PrintJob *m_job = nullptr;
    QHash<QString, qsizetype> m_items;  // JAN to the job's item
    PricePattern m_prices;
    std::optional<SalePattern> m_sale;
    TaxRounding m_rounding = TaxRounding::Down;
    QDate m_today;
};

// The check of every page at the printer's resolution; each problem carries its page, so the
// lines read "3 枚目 ラベル12: ...". progress is told of each page checked and may stop the
// check by returning false (the report then holds what was found so far).
// moreChecks, when given, adds what the printer alone knows of each sheet (its printable area).
PreflightReport preflightJob(
    const PrintJob &job, const LayoutPattern &pattern, const SheetGeometry &geometry,
    const PreflightOptions &options, const JobExtras &extras = {},
    const std::function<bool(int pagesDone)> &progress = {},
    const std::function<void(PreflightReport &report, const LabelSheet &sheet)> &moreChecks = {});

// preflightJob on a thread of its own while the calling thread draws: the checks cost about what
// the drawing costs. The job must not change until reports() has returned.
class BackgroundJobPreflight {
public:
    BackgroundJobPreflight(const PrintJob &job, const LayoutPattern &pattern,
                           const SheetGeometry &geometry, const PreflightOptions &options,
                           const JobExtras &extras = {});
    ~BackgroundJobPreflight() { report(); }
    BackgroundJobPreflight(const BackgroundJobPreflight &) = delete;
    BackgroundJobPreflight &operator=(const BackgroundJobPreflight &) = delete;

    // Starts the checks, once; later calls do nothing.
    void start();
    // Once every page is checked; starts them if nothing has.
    const PreflightReport &report();

private:
    const PrintJob &m_job;
    LayoutPattern m_pattern;
    SheetGeometry m_geometry;
    PreflightOptions m_options;
    JobExtras m_extras;
    PreflightReport m_report;
    bool m_started = false;
    std::thread m_thread;
};

// The job as one PDF file of A4 pages at dpi, each page drawn as the print command draws a sheet
// and written to a temporary beside the target as it is drawn; the target is replaced only by
// commit(), so a job stopped or failed at any point leaves the old file as it was.
class JobPdfFile {
public:
    explicit JobPdfFile(const QString &target) : m_target(target), m_replacement(target) {}

    // Draws every page into the temporary; pageDrawn, when given, is told of each page (0 on) as
    // soon as it is drawn. The message for the user when it failed.
    std::optional<QString> draw(const PrintJob &job, const LayoutPattern &pattern,
                                const SheetGeometry &geometry, int dpi,
                                const DrawOptions &options = printerOptions(),
                                const JobExtras &extras = {},
                                const std::function<void(int page)> &pageDrawn = {});
    // Puts the PDF drawn in the target's place.
    std::optional<QString> commit() { return m_replacement.commit(); }
    // "3 枚目 ラベル12: 描画に失敗したため、..." for labels drawn part-way.
    const QStringList &failures() const { return m_failures; }

private:
    QString m_target;
    PdfReplacement m_replacement;
    QStringList m_failures;
};

// Sheet k (0 on) of the job drawn as the print command draws a sheet, on a surface set to
// millimetres at the page's corner; labels drawn part-way go into failures ("3 枚目 ラベル12:
// ...").
void drawJobPage(DrawingSurface &surface, const PrintJob &job, int k, const LayoutPattern &pattern,
                 const SheetGeometry &geometry, const DrawOptions &options, QStringList &failures,
                 const JobExtras &extras = {});

}  // namespace shelflabels
