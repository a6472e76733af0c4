#pragma once
// The product list import both programs run: open a list (a text list streamed, a workbook's
// sheet), find its header, check every row and import the valid ones into the master in one
// transaction, and report what it did in the words both programs show.

#include "products/ProductList.h"
#include "products/ProductMaster.h"
#include "products/ProductSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace shelflabels {

// The rows an import shows before it runs: those after the header, at most this many.
inline constexpr int kImportPreviewRows = 20;

// A list opened for an import. head holds its first rows (all rows of a workbook's sheet) with
// the header found among them, for the mapping and the preview; a text list's further rows
// are read from rest as the import goes, so a list of millions of lines is never held whole.
struct OpenedList {
    ProductSource head;
    std::unique_ptr<ProductRowSource> rest;

    bool readable() const { return head.list.readable; }
    QString problem() const { return head.list.problem; }
};

// sheet: the workbook's sheet to read; empty for the first with a recognised header.
OpenedList openProductList(const QString &path, const QString &sheet = QString());

struct ImportListOptions {
    // Called with each skipped row's problem line as it is found.
    std::function<void(const QString &problem)> onProblem;
    // Called now and then with how far the list is read (done of total); false cancels.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Keep the list's products (one per JAN, in list order) for making sheets of them.
    bool keepProducts = false;
};

struct ImportReport {
    ImportOutcome outcome;    // committed, cancelled, or the problem that kept nothing
    QString readProblem;      // the list could not be read to its end (outcome.problem too)
    int skipped = 0;          // rows skipped for a problem of their own
    QStringList problems;     // the first kProblemsKept of them
    QList<Product> products;  // with keepProducts
    static constexpr int kProblemsKept = 1000;

    // "追加 3 件、置き換え 0 件、スキップ 1 件"
    QString summary() const;
    // The summary with the first `shown` problem lines and how many more there were.
    QString summaryWithProblems(int shown) const;
};

// Imports the list's rows below its header with the mapping. All or nothing: a cancel, a
// list that cannot be read to its end, or a master that cannot be written keeps nothing.
// Without a master the rows are only checked (problems and products as an import gives them).
ImportReport importProductList(ProductMaster *master, OpenedList &list,
                               const ColumnMapping &mapping, const ImportListOptions &options = {});

}  // namespace shelflabels
