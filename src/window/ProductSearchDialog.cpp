/*
 * Lets the user pick one product from a table that is filled again at each change of the search
 * text. A text change runs searchNow(), which replaces both the hit list and the table rows;
 * Enter, a double click or the OK button runs take(), which copies the hit of the current row and
 * accepts the dialog. The table and the hit list must stay in step, since a row number is the only
 * link between them.
 */
#include "window/ProductSearchDialog.h"

#include "products/ProductMaster.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelflabels {

// The master is held by reference and must outlive the dialog.
ProductSearchDialog::ProductSearchDialog(ProductMaster &master, TaxRounding rounding,
                                         QWidget *parent)
    : QDialog(parent), m_master(master), m_rounding(rounding)
{
    setObjectName(QStringLiteral("商品検索"));
    setWindowTitle(QStringLiteral("商品検索"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("JAN の先頭、メーカーまたは品名の一部(&K):"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("検索文字"));
    caption->setBuddy(m_search);
    layout->addWidget(caption);
    layout->addWidget(m_search);
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("検索結果"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("JAN"), QStringLiteral("メーカー"),
                                        QStringLiteral("品名"), QStringLiteral("規格"),
                                        QStringLiteral("売価")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    fitProductColumns(m_table);
    m_table->setTabKeyNavigation(false);
    layout->addWidget(m_table, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("入力"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    // OK goes through take() instead of straight to accept(), so the dialog is not accepted this
    // way while no row is current.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { take(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, [this] { searchNow(); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
    m_search->installEventFilter(this);
    m_table->installEventFilter(this);
    resize(720, 420);
    // Whatever another PC wrote since the last search is found too.
    m_master.refreshSearch();
    // Fills the table for the still empty search box; textChanged has not fired yet.
    searchNow();
}

bool ProductSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed even when take() finds no row, so that it does not also reach the
        // dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            take();
            return true;
        }
        // Up and down in the search box walk the hits, so the hands stay on the keys.
        if (watched == m_search && (key == Qt::Key_Down || key == Qt::Key_Up)
            && m_table->rowCount() > 0) {
            // The clamp stops at the ends instead of wrapping: with 3 rows, Down on row 2 gives 3
            // and stays at 2, and Up on row 0 gives -1 and stays at 0.
            const int row = std::clamp(m_table->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0,
                                       m_table->rowCount() - 1);
            m_table->selectRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProductSearchDialog::searchNow()
{
    // Row n shows hit n. Letting the table sort itself would break this, and take() would return
    // another product than the one shown.
    m_hits = m_master.search(m_search->text());
    m_table->setRowCount(int(m_hits.size()));
    for (int row = 0; row < m_hits.size(); ++row) {
        const Product &p = m_hits.at(row);
        // The order and number of cells must match the header labels set in the constructor.
        const QString cells[] = {p.jan, p.maker, p.productName, p.spec,
                                 priceForLabel(p, m_rounding)};
        for (int column = 0; column < 5; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!m_hits.isEmpty())
        m_table->selectRow(0);
}

void ProductSearchDialog::take()
{
    // With no hits there is no current row (-1), and the dialog stays open.
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_hits.size())
        return;
    m_chosen = m_hits.at(row);
    accept();
}

void fitProductColumns(QTableWidget *table)
{
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = table->horizontalHeader();
    // A stretched last section would override its own resize mode and widen the last column.
    header->setStretchLastSection(false);
    // Covers only the columns the table has now, so call this once the column count is set.
    for (int column = 0; column < table->columnCount(); ++column)
        header->setSectionResizeMode(column, column == 1 || column == 2
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::ResizeToContents);
}

}  // namespace shelflabels
