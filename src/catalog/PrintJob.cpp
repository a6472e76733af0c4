/*
 * Carries a print job from typed input to pages and back to the master. The readers at the top
 * give the values a JobSelection holds; chooseProducts puts that selection to the master, and the
 * products it returns make a PrintJob. The job keeps its items beside a running list of label end
 * positions, which count() rebuilds after each change and from which the totals, the cell lookup
 * and the pages are worked out. Once printed, recordJobPrinted hands the same items back to the
 * master.
 */
#include "catalog/PrintJob.h"

#include "catalog/ProductSheets.h"
#include "products/ProductMaster.h"
#include "textio/ShiftJis.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace shelflabels {

namespace {

bool shelfLess(const Product &a, const Product &b)
{
    const int byShelf = compareShelves(a.shelf, b.shelf);
    return byShelf != 0 ? byShelf < 0 : a.jan < b.jan;
}

}  // namespace

JanList readJanList(const QString &text)
{
    JanList list;
    QSet<QString> seen;
    // "\r\n" stands first so that a Windows line end counts as one break; split at "\r" and "\n"
    // apart, it would double the line numbers in the messages.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const JanProblem problem = janProblem(line);
        if (problem != JanProblem::None) {
            // The line and the problem text go in through one arg call, so a "%3" inside a pasted
            // line stays as typed.
            list.problems.append(QStringLiteral("%1 行目: 「%2」: %3")
                                     .arg(i + 1)
                                     .arg(line.left(40), janProblemText(problem)));
            continue;
        }
        // Duplicates are judged on the normalised form, so two spellings that normalise alike are
        // kept once, at the first one's place.
        const QString jan = normaliseJan(line);
        if (!seen.contains(jan)) {
            seen.insert(jan);
            list.jans.append(jan);
        }
    }
    return list;
}

JanList readJanListBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = decodeShiftJis(bytes);
    return readJanList(text);
}

QStringList readDepartments(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,、，\\s]+"));
    QStringList codes = text.split(separators, Qt::SkipEmptyParts);
    codes.removeDuplicates();
    return codes;
}

std::optional<std::pair<QString, QString>> readShelfRange(const QString &text)
{
    const QString t = text.trimmed();
    // These separators are tried before the hyphen, so "A-1..A-20" parts at the dots and its
    // hyphens stay in the shelf names.
    for (const QString &separator :
         {QStringLiteral("〜"), QStringLiteral("～"), QStringLiteral("~"), QStringLiteral("..")}) {
        const qsizetype at = t.indexOf(separator);
        if (at >= 0)
            return std::pair{t.left(at).trimmed(), t.mid(at + separator.size()).trimmed()};
    }
    // Both sides alike: the hyphen in the middle parts them, so "A-1-A-20" is.
    const qsizetype hyphens = t.count(QLatin1Char('-'));
    // No hyphen at all is even too, so a single shelf such as "B7" is no range.
    if (hyphens % 2 == 0)
        return std::nullopt;
    // Steps to the middle hyphen: "A-1-A-20" has three, so the loop runs twice and stops at index
    // 3, giving "A-1" and "A-20".
    qsizetype at = -1;
    for (qsizetype n = 0; n <= hyphens / 2; ++n)
        at = t.indexOf(QLatin1Char('-'), at + 1);
    return std::pair{t.left(at).trimmed(), t.mid(at + 1).trimmed()};
}

PrintJob::PrintJob(const QList<Product> &products, TaxRounding rounding)
{
    QList<Product> sorted = products;
    sortByShelf(sorted);
    m_items.reserve(sorted.size());
    for (const Product &p : sorted)
        if (p.copies > 0)
            m_items.append(JobItem{p, labelFromProduct(p, rounding), p.copies});
    count();
}

// The index must be one of items(). An item set to 0 copies stays in the list, unlike in the
// constructor, so the other indexes hold and its copies can be raised again.
void PrintJob::setCopies(qsizetype item, int copies)
{
    m_items[item].copies = std::max(copies, 0);
    count();
}

void PrintJob::setStartCell(int cell)
{
    m_startCell = std::clamp(cell, 1, int(kLabelCount));
    count();
}

// Must run after any change to the items, their copies or the start cell. Start cell 5 with copies
// 3, 0 and 40 gives the ends 7, 7 and 47: the four blank cells count as positions, and the ends
// never fall because copies are never negative.
void PrintJob::count()
{
    m_ends.resize(std::size_t(m_items.size()));
    qint64 at = m_startCell - 1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        at += m_items.at(i).copies;
        m_ends[std::size_t(i)] = at;
    }
}

qint64 PrintJob::labelCount() const
{
    // Takes off the blank cells before the start cell: ends reaching 47 from start cell 5 are 43
    // labels.
    return m_ends.empty() ? 0 : m_ends.back() - (m_startCell - 1);
}

int PrintJob::pageCount() const
{
    // With every item at 0 copies the last end is still the start offset, which would round up to
    // one blank page.
    if (labelCount() == 0)
        return 0;
    return int((m_ends.back() + kLabelCount - 1) / kLabelCount);
}

qsizetype PrintJob::itemAt(int k, int cell) const
{
    // Widened before multiplying, so a late page cannot overflow an int.
    const qint64 position = qint64(k) * kLabelCount + (cell - 1);
    if (position < m_startCell - 1 || m_ends.empty() || position >= m_ends.back())
        return -1;
    // The first item whose labels end after the position holds it; items of 0 copies end
    // where the one before ends and are passed over.
    const auto it = std::upper_bound(m_ends.cbegin(), m_ends.cend(), position);
    return qsizetype(it - m_ends.cbegin());
}

LabelSheet PrintJob::page(int k) const
{
    LabelSheet sheet;
    if (k < 0 || k >= pageCount())
        return sheet;
    qsizetype item = -1;
    qint64 itemEnd = 0;
    for (int cell = 1; cell <= kLabelCount; ++cell) {
        const qint64 position = qint64(k) * kLabelCount + (cell - 1);
        if (position < m_startCell - 1)
            continue;
        // The search runs only when the current item's labels are used up, so a run of copies
        // costs one search a page.
        if (item < 0 || position >= itemEnd) {
            item = itemAt(k, cell);
            // Past the last label nothing follows, so the remaining cells stay blank.
            if (item < 0)
                break;
            itemEnd = m_ends[std::size_t(item)];
        }
        record(sheet, cell) = m_items.at(item).label;
    }
    return sheet;
}

QList<JobItem> PrintJob::printedItems() const
{
    QList<JobItem> printed;
    for (const JobItem &item : m_items)
        if (item.copies > 0)
            printed.append(item);
    return printed;
}

bool JobPages::next(LabelSheet &sheet)
{
    if (m_page >= m_job.pageCount())
        return false;
    // The page index moves on after use, so number() then gives the sheet's number counted from 1.
    sheet = m_job.page(m_page++);
    return true;
}

void sortByShelf(QList<Product> &products)
{
    std::stable_sort(products.begin(), products.end(), shelfLess);
}

namespace {

// Why each JAN of the list that chose nothing was not chosen: the master does not know it, or
// it is there and another part of the selection passed it over.
QStringList leftOutOfList(ProductMaster &master, const ProductChoice &asked,
                          const QList<Product> &chosen, TaxRounding rounding)
{
    QSet<QString> found;
    for (const Product &p : chosen)
        found.insert(p.jan);
    QStringList missing;
    for (const QString &jan : *asked.jans)
        if (!found.contains(normaliseJan(jan)))
            missing.append(normaliseJan(jan));
    if (missing.isEmpty())
        return {};
    // Asks again by JAN alone, without the waiting, department and shelf filters, to tell a
    // product that was filtered out from one not found.
    ProductChoice known;
    known.jans = missing;
    QSet<QString> inMaster;
    if (const std::optional<QList<Product>> there = master.chooseProducts(known, rounding))
        for (const Product &p : *there)
            inMaster.insert(p.jan);
    // The reason can name the waiting state only when that was the sole other filter; with a
    // department or shelf given too, any of them may have passed the product over.
    const QString passedOver = asked.waitingOnly && asked.departments.isEmpty()
                                       && asked.shelfFrom.isEmpty() && asked.shelfTo.isEmpty()
                                   ? QStringLiteral("印刷待ちではありません")
                                   : QStringLiteral("選ぶ条件に合いません");
    QStringList lines;
    for (const QString &jan : missing)
        lines.append(QStringLiteral("%1: %2").arg(
            jan, inMaster.contains(jan) ? passedOver : QStringLiteral("商品マスタにありません")));
    return lines;
}

}  // namespace

JobChoice chooseProducts(ProductMaster &master, const JobSelection &selection, TaxRounding rounding)
{
    ProductChoice asked;
    asked.waitingOnly = selection.base == JobSelection::Base::Waiting;
    asked.departments = selection.departments;
    if (selection.shelves) {
        asked.shelfFrom = selection.shelves->first;
        asked.shelfTo = selection.shelves->second;
    }
    asked.jans = selection.jans;
    // The first job on a master makes the index; a master that refuses it is read whole.
    if (asked.waitingOnly)
        master.prepareWaitingIndex(rounding);
    JobChoice choice;
    std::optional<QList<Product>> products = master.chooseProducts(asked, rounding);
    if (!products) {
        choice.problem = QStringLiteral("商品マスタを読めませんでした。%1").arg(master.lastError());
        return choice;
    }
    choice.products = std::move(*products);
    choice.ok = true;
    if (selection.jans)
        choice.leftOut = leftOutOfList(master, asked, choice.products, rounding);
    return choice;
}

QStringList leftOutLines(const JobChoice &choice)
{
    if (choice.leftOut.isEmpty())
        return {};
    return QStringList{QStringLiteral("JAN リストの %1 件は選ばれませんでした。")
                           .arg(choice.leftOut.size())}
           + choice.leftOut;
}

QString jobSummary(const PrintJob &job)
{
    return QStringLiteral("ラベル %1 枚、%2 ページ").arg(job.labelCount()).arg(job.pageCount());
}

JobRecording recordJobPrinted(ProductMaster &master, const PrintJob &job, TaxRounding rounding,
                              qint64 nowMs)
{
    // One entry a product, however many copies it had, with the texts of its printed label instead
    // of the master's present ones.
    QList<PrintedLabel> labels;
    for (const JobItem &item : job.printedItems())
        labels.append(PrintedLabel{item.product.jan, item.label.maker, item.label.productName,
                                   item.label.spec, item.label.price});
    JobRecording recording;
    const std::optional<int> recorded = master.recordPrinted(labels, nowMs, rounding);
    if (!recorded) {
        recording.problem =
            QStringLiteral("印刷済みとして記録できませんでした。%1").arg(master.lastError());
        return recording;
    }
    recording.ok = true;
    recording.recorded = *recorded;
    // The master returns how many it recorded; 5 products sent and 4 recorded leave 1 still
    // waiting.
    recording.changedMeanwhile = int(labels.size()) - *recorded;
    return recording;
}

}  // namespace shelflabels
