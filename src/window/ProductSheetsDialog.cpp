/*
 * Shows a list of products with a check box each and returns the checked ones in list order. The
 * check state lives only in the first column of the table, and the row number leads back to the
 * product in m_products. Both a click on a box and the choice buttons end in showCount(), which
 * tells how many products are checked and how many further label files they need from the starting
 * label on.
 */
#include "window/ProductSheetsDialog.h"

#include "surface/SheetGeometry.h"
#include "window/ProductSearchDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelflabels {

ProductSheetsDialog::ProductSheetsDialog(const QList<Product> &products, const QStringList &added,
                                         int fromLabel, QWidget *parent)
    : QDialog(parent), m_products(products), m_fromLabel(fromLabel)
{
    setObjectName(QStringLiteral("シートを作る"));
    setWindowTitle(QStringLiteral("シートを作る"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(products.size()), 3, this);
    m_table->setObjectName(QStringLiteral("商品一覧"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("JAN"), QStringLiteral("メーカー"), QStringLiteral("品名")});
    // Stops editing of the texts only; the check boxes can still be clicked.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    fitProductColumns(m_table);
    const QSet<QString> addedNow(added.cbegin(), added.cend());
    for (int row = 0; row < products.size(); ++row) {
        auto *jan = new QTableWidgetItem(products.at(row).jan);
        jan->setFlags(jan->flags() | Qt::ItemIsUserCheckable);
        jan->setCheckState(Qt::Checked);
        // Keeps with the row whether its JAN is among the added ones, for the button that checks
        // just those.
        jan->setData(Qt::UserRole, addedNow.contains(products.at(row).jan));
        m_table->setItem(row, 0, jan);
        m_table->setItem(row, 1, new QTableWidgetItem(products.at(row).maker));
        m_table->setItem(row, 2, new QTableWidgetItem(products.at(row).productName));
    }
    layout->addWidget(m_table, 1);
    auto *choose = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &caption,
                            const std::function<bool(int)> &which) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        // Otherwise Enter could press one of these buttons when it has the focus, instead of the
        // dialog's default button.
        b->setAutoDefault(false);
        // The rule is captured by value because the click comes long after the constructor has
        // returned.
        connect(b, &QPushButton::clicked, this, [this, which] { check(which); });
        choose->addWidget(b);
    };
    button("すべて", QStringLiteral("すべて(&A)"), [](int) { return true; });
    button("なし", QStringLiteral("なし(&N)"), [](int) { return false; });
    button("今回追加", QStringLiteral("今回追加した商品(&W)"),
           [this](int row) { return m_table->item(row, 0)->data(Qt::UserRole).toBool(); });
    choose->addStretch(1);
    layout->addLayout(choose);
    m_count = new QLabel(this);
    layout->addWidget(m_count);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *make = buttons->button(QDialogButtonBox::Ok);
    make->setText(QStringLiteral("シートを作る"));
    make->setObjectName(QStringLiteral("シート作成"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("閉じる"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the rows are filled, so that building the table does not recount for each
    // item; the first count is made directly below.
    connect(m_table, &QTableWidget::itemChanged, this, [this] { showCount(); });
    showCount();
    resize(640, 480);
}

// Sets every box from the rule, clearing those it rejects, so a choice button replaces the earlier
// selection rather than adding to it.
void ProductSheetsDialog::check(const std::function<bool(int)> &which)
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->item(row, 0)->setCheckState(which(row) ? Qt::Checked : Qt::Unchecked);
    showCount();
}

QList<Product> ProductSheetsDialog::checked() const
{
    QList<Product> chosen;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Relies on the rows keeping the order of m_products; a sorted table would return the
        // wrong products.
        if (m_table->item(row, 0)->checkState() == Qt::Checked)
            chosen.append(m_products.at(row));
    }
    return chosen;
}

void ProductSheetsDialog::showCount()
{
    const qsizetype n = checked().size();
    // Labels count from 1 and the starting label itself is free to use, hence the + 1.
    const int here = kLabelCount - m_fromLabel + 1;
    // Rounds up to whole sheets. If a sheet had 10 labels and the start were label 8, 3 would fit
    // here; 14 products leave 11, and (11 + 9) / 10 gives 2 further files. With 3 products or
    // fewer the result is 0 and the shorter text is shown.
    const qsizetype further = n > here ? (n - here + kLabelCount - 1) / kLabelCount : 0;
    m_count->setText(
        further > 0
            ? QStringLiteral("%1 件: このシートのラベル %2 から、残りは %3 "
                             "枚のラベルファイルに書き出します")
                  .arg(n)
                  .arg(m_fromLabel)
                  .arg(further)
            : QStringLiteral("%1 件: このシートのラベル %2 から入れます").arg(n).arg(m_fromLabel));
}

}  // namespace shelflabels
