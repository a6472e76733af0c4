/*
 * Chooses products from the product master, lists them with an editable number of copies, previews
 * the pages, and prints them or writes them to a PDF. The controls are read into a selection, the
 * selection becomes the job, and the table, totals, preview, printing and PDF work from that one
 * job and the patterns loaded with it. The order matters: job and patterns come first, then the
 * extras made from them, then the table, totals and page. Printing and PDF both set the paper
 * options, run the preflight check, draw, and end by asking the clerk whether to record the job,
 * after which the choice is made anew.
 */
#include "window/PrintJobWindow.h"

#include "catalog/JobOutput.h"
#include "pattern/PatternFile.h"
#include "print/PrintCommands.h"
#include "print/PrintQueue.h"
#include "print/PrintSettings.h"
#include "print/PrintableArea.h"
#include "print/PrinterDialog.h"
#include "render/SheetRenderer.h"
#include "view/Dialogs.h"
#include "window/PreviewPicture.h"
#include "window/ProductMasterSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelflabels {

namespace {

// Also the window's object name and the title of its plain notices; failures use kErrorTitle
// instead.
const QString kTitle = QStringLiteral("まとめて印刷");
// The PDF a job writes: the resolution the headless export writes at.
constexpr int kPdfDpi = 600;

// The values are the table's column numbers, from 0 for the JAN to 5 for the copies. The column
// count and the header texts in the constructor have to keep the same order.
enum Column { JanColumn, DepartmentColumn, ShelfColumn, NameColumn, PriceColumn, CopiesColumn };

// The object name is kept apart from the caption, which may carry a shortcut: the name 印刷 goes
// with the caption 印刷(&P).
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Clears the editable flag alone, so the cell can still be selected. The columns other than the
// copies are made with this, which leaves the copies as the one column the clerk can type in.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

// Builds the widgets without choosing products or drawing a page; that waits for choose() or for a
// control to be changed. Qt::Window makes this a window of its own even when it has a parent,
// which still owns it.
PrintJobWindow::PrintJobWindow(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window), m_services(services)
{
    setObjectName(kTitle);
    setWindowTitle(kTitle);
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    buildSelection(left);

    auto *list = new QGroupBox(QStringLiteral("印刷する商品（棚番の順）"), this);
    auto *listLayout = new QVBoxLayout(list);
    m_table = new QTableWidget(0, 6, list);
    m_table->setObjectName(QStringLiteral("印刷する商品"));
    m_table->setAccessibleName(QStringLiteral("印刷する商品"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("JAN"), QStringLiteral("部門"),
                                        QStringLiteral("棚番"), QStringLiteral("品名"),
                                        QStringLiteral("売価"), QStringLiteral("枚数")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // With AnyKeyPressed a count can be typed straight onto the selected cell, without opening it
    // first. The read-only cells ignore these triggers.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // cellChanged comes from changes made by the program as well as by the clerk; m_filling tells
    // copiesEdited which is which.
    connect(m_table, &QTableWidget::cellChanged, this, &PrintJobWindow::copiesEdited);
    listLayout->addWidget(m_table, 1);
    auto *startRow = new QHBoxLayout;
    auto *startCaption = new QLabel(QStringLiteral("1 枚目の開始位置（ラベル番号）"), list);
    m_startCell = new QSpinBox(list);
    m_startCell->setObjectName(QStringLiteral("開始位置"));
    m_startCell->setAccessibleName(startCaption->text());
    m_startCell->setRange(1, kLabelCount);
    startCaption->setBuddy(m_startCell);
    // Connected after setRange, which lifts the spin box from its initial 0 to 1 and would call
    // this before the totals label and the preview exist. A new start can change the number of
    // pages, so the totals are shown anew and the preview returns to the first page.
    connect(m_startCell, &QSpinBox::valueChanged, this, [this](int cell) {
        m_job.setStartCell(cell);
        showTotals();
        showPage(0);
    });
    auto *patternCaption = new QLabel(QStringLiteral("印刷パターン(&T)"), list);
    m_printPattern = new QComboBox(list);
    m_printPattern->setObjectName(QStringLiteral("印刷パターン"));
    m_printPattern->setAccessibleName(QStringLiteral("印刷パターン"));
    // The choice itself is stored with each item as a number and read back by printPatternChoice,
    // so neither the item's text nor its place in the list carries meaning.
    for (const PrintPatternChoice c : {PrintPatternChoice::Regular, PrintPatternChoice::Sale})
        m_printPattern->addItem(printPatternChoiceName(c), int(c));
    patternCaption->setBuddy(m_printPattern);
    // Connected only after the items are in: adding the first one moves the index from -1 to 0,
    // which would draw a page before the preview is made. The extras depend on the pattern, so
    // they are rebuilt before the same page is drawn again.
    connect(m_printPattern, &QComboBox::currentIndexChanged, this, [this] {
        takeExtras();
        showPage(m_page);
    });
    startRow->addWidget(startCaption);
    startRow->addWidget(m_startCell);
    startRow->addSpacing(12);
    startRow->addWidget(patternCaption);
    startRow->addWidget(m_printPattern);
    startRow->addStretch(1);
    listLayout->addLayout(startRow);
    m_totals = new QLabel(list);
    m_totals->setObjectName(QStringLiteral("合計"));
    listLayout->addWidget(m_totals);
    left->addWidget(list, 1);

    auto *actions = new QHBoxLayout;
    QPushButton *printButton = button(QStringLiteral("印刷"), QStringLiteral("印刷(&P)"), this);
    QPushButton *pdfButton =
        button(QStringLiteral("PDF"), QStringLiteral("PDF ファイルに書き出す(&F)"), this);
    QPushButton *closeButton = button(QStringLiteral("閉じる"), QStringLiteral("閉じる"), this);
    connect(printButton, &QPushButton::clicked, this, &PrintJobWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &PrintJobWindow::writePdf);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    actions->addWidget(printButton);
    actions->addWidget(pdfButton);
    actions->addStretch(1);
    actions->addWidget(closeButton);
    left->addLayout(actions);
    columns->addLayout(left, 1);

    auto *previewBox = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    auto *pages = new QHBoxLayout;
    m_previous = button(QStringLiteral("前のページ"), QStringLiteral("< 前のページ"), previewBox);
    m_next = button(QStringLiteral("次のページ"), QStringLiteral("次のページ >"), previewBox);
    m_pageLabel = new QLabel(previewBox);
    m_pageLabel->setObjectName(QStringLiteral("ページ"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // Neither button checks for the first or last page itself: showPage brings the number into
    // range.
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    pages->addWidget(m_previous);
    pages->addWidget(m_pageLabel, 1);
    pages->addWidget(m_next);
    previewLayout->addLayout(pages);
    auto *scroll = new QScrollArea(previewBox);
    // Made without a parent, because setWidget below gives it to the scroll area, which then owns
    // it. Its size belongs with the 0.5 that showPage passes to previewOptions; a change to one
    // needs a change to the other.
    m_picture = new PreviewPicture;
    // The preview draws at 50 %: half a page of the screen's millimetres holds the sheet.
    m_picture->setPageSize(QSize(397, 562), devicePixelRatioF());
    m_picture->setObjectName(QStringLiteral("ページのプレビュー"));
    scroll->setWidget(m_picture);
    previewLayout->addWidget(scroll, 1);
    columns->addWidget(previewBox, 1);
    resize(1100, 700);
}

// Lays out the base choice and the three filters below it. The check box decides whether a filter
// counts: text left in a field whose box is cleared is ignored by selection().
void PrintJobWindow::buildSelection(QVBoxLayout *layout)
{
    auto *box = new QGroupBox(QStringLiteral("選ぶ商品"), this);
    auto *grid = new QGridLayout(box);
    m_waiting = new QRadioButton(QStringLiteral("印刷待ち(&W)"), box);
    m_waiting->setObjectName(QStringLiteral("印刷待ち"));
    m_waiting->setChecked(true);
    m_all = new QRadioButton(QStringLiteral("すべて(&A)"), box);
    m_all->setObjectName(QStringLiteral("すべて"));
    // The group lets one of the two be on at a time, so selection() needs to look at m_all alone.
    auto *base = new QButtonGroup(box);
    base->addButton(m_waiting);
    base->addButton(m_all);
    grid->addWidget(m_waiting, 0, 0);
    grid->addWidget(m_all, 0, 1);

    m_byDepartment = new QCheckBox(QStringLiteral("部門(&D)"), box);
    m_byDepartment->setObjectName(QStringLiteral("部門で選ぶ"));
    m_departments = new QLineEdit(box);
    m_departments->setObjectName(QStringLiteral("部門"));
    m_departments->setAccessibleName(QStringLiteral("部門コード（カンマ区切り）"));
    m_departments->setPlaceholderText(QStringLiteral("例 12, 15"));
    grid->addWidget(m_byDepartment, 1, 0);
    grid->addWidget(m_departments, 1, 1, 1, 3);

    m_byShelf = new QCheckBox(QStringLiteral("棚番(&S)"), box);
    m_byShelf->setObjectName(QStringLiteral("棚番で選ぶ"));
    m_shelfFrom = new QLineEdit(box);
    m_shelfFrom->setObjectName(QStringLiteral("棚番から"));
    m_shelfFrom->setAccessibleName(QStringLiteral("棚番から"));
    m_shelfTo = new QLineEdit(box);
    m_shelfTo->setObjectName(QStringLiteral("棚番まで"));
    m_shelfTo->setAccessibleName(QStringLiteral("棚番まで"));
    grid->addWidget(m_byShelf, 2, 0);
    grid->addWidget(m_shelfFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("〜"), box), 2, 2);
    grid->addWidget(m_shelfTo, 2, 3);

    m_byJans = new QCheckBox(QStringLiteral("JAN リスト(&J)"), box);
    m_byJans->setObjectName(QStringLiteral("JANで選ぶ"));
    m_jans = new QPlainTextEdit(box);
    m_jans->setObjectName(QStringLiteral("JANリスト"));
    m_jans->setAccessibleName(QStringLiteral("JAN リスト（1 行に 1 つ）"));
    m_jans->setPlaceholderText(QStringLiteral("1 行に 1 つの JAN（貼り付けかスキャナーで）"));
    // Tab moves on to the next control instead of putting a tab character into the list.
    m_jans->setTabChangesFocus(true);
    m_jans->setFixedHeight(80);
    grid->addWidget(m_byJans, 3, 0, Qt::AlignTop);
    grid->addWidget(m_jans, 3, 1, 1, 3);

    // Typing into a filter means choosing by it.
    connect(m_departments, &QLineEdit::textEdited, m_byDepartment,
            [this] { m_byDepartment->setChecked(true); });
    connect(m_shelfFrom, &QLineEdit::textEdited, m_byShelf,
            [this] { m_byShelf->setChecked(true); });
    connect(m_shelfTo, &QLineEdit::textEdited, m_byShelf, [this] { m_byShelf->setChecked(true); });
    // A plain text edit has no textEdited signal, and textChanged also comes when the list is
    // emptied. The test for blank text keeps clearing the list from switching its filter on.
    connect(m_jans, &QPlainTextEdit::textChanged, m_byJans, [this] {
        if (!m_jans->toPlainText().trimmed().isEmpty())
            m_byJans->setChecked(true);
    });

    QPushButton *show = button(QStringLiteral("選ぶ"), QStringLiteral("一覧に出す(&L)"), box);
    connect(show, &QPushButton::clicked, this, [this] { choose(); });
    grid->addWidget(show, 4, 3);
    layout->addWidget(box);
}

// Turns the controls into a selection; a filter that is not ticked leaves its field unset. When
// the JAN list has bad lines, the clerk is told here and ok becomes false, so the caller shows no
// message of its own and must not use the result.
JobSelection PrintJobWindow::selection(bool &ok)
{
    ok = true;
    JobSelection s;
    s.base = m_all->isChecked() ? JobSelection::Base::All : JobSelection::Base::Waiting;
    if (m_byDepartment->isChecked())
        s.departments = readDepartments(m_departments->text());
    if (m_byShelf->isChecked()) {
        // A range with one end filled is passed on with the other end as an empty string. With
        // both ends blank no range is set, so a ticked box alone does not narrow the choice.
        const std::pair<QString, QString> range{m_shelfFrom->text().trimmed(),
                                                m_shelfTo->text().trimmed()};
        if (!range.first.isEmpty() || !range.second.isEmpty())
            s.shelves = range;
    }
    if (m_byJans->isChecked()) {
        const JanList list = readJanList(m_jans->toPlainText());
        if (!list.ok()) {
            m_services.dialogs->showMessage(
                QStringLiteral("JAN リストに JAN でない行があります。\n%1")
                    .arg(list.problems.mid(0, 20).join(QLatin1Char('\n'))),
                kErrorTitle, MessageIcon::Exclamation);
            ok = false;
        }
        s.jans = list.jans;
    }
    return s;
}

// Replaces the job with the products the controls now select. The failures return before any
// member is changed, so the former job, table and preview stay usable when this gives false.
bool PrintJobWindow::choose()
{
    bool ok = false;
    const JobSelection chosen = selection(ok);
    if (!ok)
        return false;
    ProductMaster *master = m_services.products->master();
    if (!master) {
        m_services.dialogs->showMessage(
            QStringLiteral("商品マスタを使えないため、商品を選べません。"), kErrorTitle,
            MessageIcon::Exclamation);
        return false;
    }
    const JobChoice choice =
        chooseProducts(*master, chosen, m_services.products->settings().rounding);
    if (!choice.ok) {
        m_services.dialogs->showMessage(choice.problem, kErrorTitle, MessageIcon::Critical);
        return false;
    }
    // The pattern as the next start would load it, not the entry window's unsaved one.
    loadPatternAsAtStart(m_pattern, m_geometry);
    m_paper = printerOptions(widerModulesSetting());
    // The new job knows nothing of the spin box, so the start position is handed over again,
    // before the totals and the preview ask for pages.
    m_job = PrintJob(choice.products, m_services.products->settings().rounding);
    m_job.setStartCell(m_startCell->value());
    // Loaded before takeExtras, which needs the price pattern both for reading the sale pattern
    // and for building the extras.
    loadPricePattern(m_prices);
    takeExtras();
    fillTable();
    showTotals();
    showPage(0);
    // Told last, when the new list already stands behind the message. Products left out do not
    // make the choice fail.
    if (const QStringList leftOut = leftOutLines(choice); !leftOut.isEmpty())
        m_services.dialogs->showMessage(leftOut.join(u'\n'), kTitle, MessageIcon::Information);
    return true;
}

PrintPatternChoice PrintJobWindow::printPatternChoice() const
{
    return PrintPatternChoice(m_printPattern->currentData().toInt());
}

// Rebuilds the extras from the job, the price pattern and the chosen print pattern, and so has to
// run after any of these is replaced. The sale pattern is loaded anew on each call that uses it;
// for the regular pattern, sale stays empty.
void PrintJobWindow::takeExtras()
{
    std::optional<SalePattern> sale;
    if (printPatternChoice() == PrintPatternChoice::Sale) {
        sale.emplace();
        const PricePatternLoad loaded = loadSalePattern(*sale, m_pattern, m_prices);
        // The last notice is remembered, so switching between the patterns or choosing again does
        // not repeat the same message; a different one is shown. After the notice the extras are
        // still built, with sale as the load left it.
        if (loaded.status == PatternLoadStatus::Damaged && m_saleNoticeShown != loaded.message) {
            m_saleNoticeShown = loaded.message;
            m_services.dialogs->showMessage(loaded.message, kTitle, MessageIcon::Exclamation);
        }
    }
    m_extras = JobExtras(m_job, m_prices, sale, m_services.products->settings().rounding,
                         QDate::currentDate());
}

void PrintJobWindow::fillTable()
{
    // Each setItem below emits cellChanged. Without the flag, copiesEdited would take the
    // filled-in counts for typing and redraw the preview once per row.
    m_filling = true;
    m_table->setRowCount(int(m_job.size()));
    // The row number is the item's index in the job, and copiesEdited relies on that when it
    // stores a count. Sorting the table by itself would break the link.
    for (int row = 0; row < m_job.size(); ++row) {
        const JobItem &item = m_job.items().at(row);
        m_table->setItem(row, JanColumn, readOnly(item.product.jan));
        m_table->setItem(row, DepartmentColumn, readOnly(item.product.department));
        m_table->setItem(row, ShelfColumn, readOnly(item.product.shelf));
        m_table->setItem(row, NameColumn, readOnly(item.product.productName));
        // Taken from the label, unlike the cells before it, which show the product's own fields.
        QTableWidgetItem *price = readOnly(item.label.price);
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, PriceColumn, price);
        auto *copies = new QTableWidgetItem(QString::number(item.copies));
        copies->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, CopiesColumn, copies);
    }
    m_filling = false;
}

// Takes a count typed by the clerk into the job. Whole numbers from 0 to 999 are accepted; for
// anything else the cell goes back to the count the job holds.
void PrintJobWindow::copiesEdited(int row, int column)
{
    if (m_filling || column != CopiesColumn || row < 0 || row >= m_job.size())
        return;
    QTableWidgetItem *cell = m_table->item(row, column);
    const QString typed = cell->text().trimmed();
    bool ok = false;
    const int copies = typed.toInt(&ok);
    // Full-width digits as an input method left them count too.
    int value = copies;
    // Each digit of any script is replaced by its ASCII one: １２ fails the first reading, becomes
    // 12 and is read as 12. Other characters pass through unchanged, so ３x becomes 3x and is still
    // refused.
    if (!ok) {
        QString ascii;
        for (const QChar c : typed)
            ascii += c.isDigit() ? QChar(u'0' + c.digitValue()) : c;
        value = ascii.toInt(&ok);
    }
    // Both setText calls below emit cellChanged again; the flag stops this method from calling
    // itself.
    m_filling = true;
    if (!ok || value < 0 || value > 999) {
        cell->setText(QString::number(m_job.items().at(row).copies));
    } else {
        m_job.setCopies(row, value);
        // Written back from the number, so that the cell shows plain digits: 007 becomes 7.
        cell->setText(QString::number(value));
    }
    m_filling = false;
    // Another count can change the number of pages. If the third page is on show and two remain,
    // showPage brings index 2 down to 1 and shows the last page.
    showTotals();
    showPage(m_page);
}

void PrintJobWindow::showTotals() { m_totals->setText(jobSummary(m_job)); }

// Shows one page, counted from 0, and remembers it in m_page. Any number may be passed, since it
// is brought into range first.
void PrintJobWindow::showPage(int page)
{
    const int pages = m_job.pageCount();
    // The inner max keeps the upper limit at 0 for an empty job: with no pages m_page is 0, both
    // buttons are off and the label reads 0 / 0.
    m_page = std::clamp(page, 0, std::max(pages - 1, 0));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    m_pageLabel->setText(pages == 0 ? QStringLiteral("0 / 0 ページ")
                                    : QStringLiteral("%1 / %2 ページ").arg(m_page + 1).arg(pages));
    const LabelSheet sheet = m_job.page(m_page);
    // Kept in a local variable because options holds only a pointer to it; it has to live until
    // drawSheet returns.
    const std::optional<LabelExtras> extras = m_extras.forPage(sheet);
    DrawOptions options = previewOptions(0.5);
    options.extras = extras ? &*extras : nullptr;
    // Asking for the surface also schedules the widget's repaint, so no update() follows.
    drawSheet(m_picture->surface(), sheet, m_pattern, m_geometry, options);
}

// Gives true when the job may go out: either the preflight report is clean or the clerk chose to
// go on despite the problems. m_paper must be set before the call, as the placement and the bar
// module width are checked with it. Without an area, the check against the printer's margins is
// left out.
bool PrintJobWindow::checkedBeforePrinting(int dpi, const std::optional<PrintableArea> &area)
{
    // Reads *area without a test, so it is passed on only when there is an area. It captures by
    // reference and is used only within this call.
    const auto printable = [&](PreflightReport &report, const LabelSheet &sheet) {
        checkPrintableArea(report, sheet, placedGeometry(m_geometry, m_paper), m_paper.calibration,
                           allLabels(), *area);
    };
    std::function<void(PreflightReport &, const LabelSheet &)> moreChecks;
    if (area)
        moreChecks = printable;
    const PreflightReport report =
        preflightJob(m_job, m_pattern, m_geometry,
                     PreflightOptions{dpi, true, m_paper.widerModules}, m_extras, {}, moreChecks);
    if (report.clean())
        return true;
    const PreflightChoice choice =
        m_services.printerDialog().confirmProblems(report, m_paper.widerModules);
    if (!choice.print)
        return false;
    // The dialog can change the module width too. The new value is saved as the setting and put
    // into m_paper, which the caller draws with next; a clerk who cancels has already left above,
    // with nothing changed.
    if (choice.widerModules != m_paper.widerModules) {
        setWiderModulesSetting(choice.widerModules);
        m_paper.widerModules = choice.widerModules;
    }
    return true;
}

// Prints the job on a printer the clerk chooses. Each early return leaves the job unrecorded, so
// its products keep their state in the product master.
void PrintJobWindow::print()
{
    if (m_job.labelCount() == 0) {
        m_services.dialogs->showMessage(QStringLiteral("印刷する商品がありません。"), kTitle,
                                        MessageIcon::Information);
        return;
    }
    // Asked before the printer is made or its dialog shown, which wait for a silent print
    // system without a time limit.
    if (const std::optional<QString> silent = printSystemSilence()) {
        m_services.dialogs->showMessage(*silent, kErrorTitle, MessageIcon::Critical);
        return;
    }
    QPrinter &printer = m_services.printer();
    // No value means that no printer was chosen, and the command ends without a message. An empty
    // name still prints, but without a printable area to check against.
    const std::optional<QString> queue = choosePrinter(printer, m_services.printerDialog());
    if (!queue)
        return;
    // As the print command prints: the chosen printer's own position and scale, where it has them.
    m_paper = printerOptions(widerModulesSetting());
    // Set after printerOptions, which replaces m_paper as a whole, and before the check, which has
    // to see the labels where this printer will put them.
    m_paper.calibration = printerCalibrationFor(*queue, m_geometry);
    std::optional<PrintableArea> area;
    if (!queue->isEmpty())
        area = printableArea(printer);
    if (!checkedBeforePrinting(printer.resolution(), area))
        return;
    QStringList failures;
    // Two kinds of trouble are kept apart: an error from printPages ends the command here, while
    // the texts gathered in failures by drawJobPage are shown once the pages are out.
    const std::optional<QString> error =
        printPages(printer, m_job.pageCount(), [&](DrawingSurface &surface, int k) {
            drawJobPage(surface, m_job, k, m_pattern, m_geometry, m_paper, failures, m_extras);
        });
    if (error) {
        m_services.dialogs->showMessage(*error, kErrorTitle, MessageIcon::Critical);
        return;
    }
    // At most 20 lines are shown, to keep the message box on the screen. The clerk is still asked
    // about recording afterwards, as the pages have been sent.
    if (!failures.isEmpty())
        m_services.dialogs->showMessage(failures.mid(0, 20).join(QLatin1Char('\n')), kErrorTitle,
                                        MessageIcon::Exclamation);
    askAndRecord();
}

// Follows the same course as print() with a file in place of the printer, so there is no printer's
// margin to check and the resolution is kPdfDpi.
void PrintJobWindow::writePdf()
{
    if (m_job.labelCount() == 0) {
        m_services.dialogs->showMessage(QStringLiteral("印刷する商品がありません。"), kTitle,
                                        MessageIcon::Information);
        return;
    }
    const std::optional<QString> path =
        m_services.dialogs->saveFileName({QStringLiteral("PDF ファイル (*.pdf)")}, QString());
    if (!path)
        return;
    QString target = *path;
    // The ending is compared without regard to case: labels becomes labels.pdf, while labels.PDF
    // stays as typed.
    if (!target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    // Set anew so that the calibration an earlier print stored for its printer does not carry over
    // into the file.
    m_paper = printerOptions(widerModulesSetting());
    if (!checkedBeforePrinting(kPdfDpi, std::nullopt))
        return;
    JobPdfFile pdf(target);
    std::optional<QString> error =
        pdf.draw(m_job, m_pattern, m_geometry, kPdfDpi, m_paper, m_extras);
    // The file is committed only when drawing gave no error. An error from either step is shown,
    // and the job is not recorded.
    if (!error)
        error = pdf.commit();
    if (error) {
        m_services.dialogs->showMessage(*error, kErrorTitle, MessageIcon::Critical);
        return;
    }
    askAndRecord();
}

void PrintJobWindow::askAndRecord()
{
    // A jam or an empty tray is seen only at the printer: only the clerk's yes records the job.
    if (!m_services.dialogs->askYesNo(QStringLiteral("印刷できましたか？"), kTitle,
                                      MessageIcon::Question, false))
        return;
    // Asked for again rather than kept from choose(), since the master may have become unavailable
    // in the meantime.
    ProductMaster *master = m_services.products->master();
    if (!master) {
        m_services.dialogs->showMessage(
            QStringLiteral("商品マスタを使えないため、印刷済みとして記録できませんでした。"),
            kErrorTitle, MessageIcon::Critical);
        return;
    }
    const JobRecording recorded =
        recordJobPrinted(*master, m_job, m_services.products->settings().rounding,
                         QDateTime::currentMSecsSinceEpoch());
    if (!recorded.ok) {
        m_services.dialogs->showMessage(recorded.problem, kErrorTitle, MessageIcon::Critical);
        return;
    }
    if (recorded.changedMeanwhile > 0)
        m_services.dialogs->showMessage(
            QStringLiteral("%1 件の商品は印刷中に商品マスタで変わったため、印刷待ちのままです。")
                .arg(recorded.changedMeanwhile),
            kTitle, MessageIcon::Information);
    // Chooses again with the controls as they stand, so that the list reflects what was just
    // recorded. This makes a new job: counts typed into the table are gone, and the patterns are
    // loaded again.
    choose();
}

}  // namespace shelflabels
