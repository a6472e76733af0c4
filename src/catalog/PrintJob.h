#pragma once
// A print job from the product master: which products, how many labels of each, in shelf order,
// from which cell of the first sheet on; its pages made one after another, never all at once.

#include "products/Product.h"
#include "products/TaxPrice.h"
#include "sheet/LabelSheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shelflabels {

class ProductMaster;

// What a job takes: the waiting products or all of them, narrowed by any of the filters given.
struct JobSelection {
    enum class Base { Waiting, All };
    Base base = Base::Waiting;
    QStringList departments;  // empty: any department
    // 棚番 from and to, both included, in natural order; an empty side is open.
    std::optional<std::pair<QString, QString>> shelves;
    std::optional<QStringList> jans;  // the JAN list; empty optional: any product

    bool operator==(const JobSelection &) const = default;
};

// A list of JANs pasted or scanned one per line (a scanner types the digits and Enter): blank
// lines are passed over, every other line must be a JAN. Each JAN once, in the order given.
struct JanList {
    QStringList jans;
    QStringList problems;  // "3 行目: 「12345」: JAN が 8 桁でも 13 桁でもありません"
    bool ok() const { return problems.isEmpty(); }
};
JanList readJanList(const QString &text);
// The same of a file's bytes as a spreadsheet or an editor writes them: UTF-8 (with or without a
// byte-order mark), else Shift-JIS.
JanList readJanListBytes(const QByteArray &bytes);
// Department codes as typed: "12, 15", split at commas (also 、 and ，) and blanks, each once.
QStringList readDepartments(const QString &text);
// A 棚番 range: FROM〜TO or FROM..TO; or FROM-TO, parted at the hyphen in the middle so that
// shelves with hyphens of their own still read ("A-1-A-20" is ), an even number of
// hyphens having no middle. An empty side is open. Empty when it cannot be read.
std::optional<std::pair<QString, QString>> readShelfRange(const QString &text);

// One product of a job and the label its copies print.
struct JobItem {
    Product product;    // as the master held it when the job was chosen
    LabelRecord label;  // the texts its labels print: the price as it will print
    int copies = 1;
};

class PrintJob {
public:
    PrintJob() = default;
    // The products in shelf order (棚番 naturally, then JAN), each with its 枚数; those whose
    // 枚数 is 0 are left out, since a job never prints them.
    PrintJob(const QList<Product> &products, TaxRounding rounding);

    const QList<JobItem> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    // For this job only; the master keeps its own 枚数. Negative counts as 0.
    void setCopies(qsizetype item, int copies);
    // 1 to 30; the cells before it on the first sheet stay blank.
    void setStartCell(int cell);
    int startCell() const { return m_startCell; }

    qint64 labelCount() const;
    int pageCount() const;
    // Sheet k (0 on): the labels of its cells, the cells before the start cell or after the last
    // label blank. Any page at any time, in the time of a search among the products.
    LabelSheet page(int k) const;
    // The product whose label is in that cell (1 to 30) of sheet k, or -1 for a blank cell.
    qsizetype itemAt(int k, int cell) const;
    // What the job prints, for recording it: the products with at least one label, each with
    // the texts of that label.
    QList<JobItem> printedItems() const;

private:
    void count();

    QList<JobItem> m_items;
    // m_ends[i]: the position after item i's last label, counted from cell 1 of sheet 1.
    std::vector<qint64> m_ends;
    int m_startCell = 1;
};

// The pages of a job one after another, for drawing and checking: each sheet made when it is
// asked for and dropped with the next, so a job of a thousand pages holds one.
class JobPages {
public:
    explicit JobPages(const PrintJob &job) : m_job(job) {}
    // The next sheet into sheet; false after the last.
    bool next(LabelSheet &sheet);
    int number() const { return m_page; }  // of the sheet last given, 1 on

private:
    const PrintJob &m_job;
    int m_page = 0;
};

// Products in shelf order: 棚番 naturally ("A-2" before "A-10"), then JAN.
void sortByShelf(QList<Product> &products);

struct JobChoice {
    bool ok = false;
    QList<Product> products;  // in shelf order
    QString problem;          // the master could not be read: why, in Japanese
    // The JANs of the selection's list that chose no product, in the list's order, each with
    // why: "4900000000030: 商品マスタにありません". A scanned list that prints fewer labels
    // than it named must say which.
    QStringList leftOut;
};
// The products the selection chooses from the master, in shelf order.
// The rounding is the shop's: whether a product waits depends on the price its label prints.
JobChoice chooseProducts(ProductMaster &master, const JobSelection &selection,
                         TaxRounding rounding);

struct JobRecording {
    bool ok = false;
    int recorded = 0;          // products now recorded as printed
    int changedMeanwhile = 0;  // changed in the master since they were chosen: still waiting
    QString problem;           // nothing was recorded: why, in Japanese
};
// What the job printed, as printed, at nowMs, in one transaction: a product another program
// changed since the job chose it stays waiting, since what it would print now was not printed.
JobRecording recordJobPrinted(ProductMaster &master, const PrintJob &job, TaxRounding rounding,
                              qint64 nowMs);

// "ラベル 76 枚、3 ページ"
QString jobSummary(const PrintJob &job);
// "JAN リストの 2 件は選ばれませんでした。" with the JANs and why, a line each; empty when none.
QStringList leftOutLines(const JobChoice &choice);

}  // namespace shelflabels
