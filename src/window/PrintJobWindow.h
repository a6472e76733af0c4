#pragma once
// まとめて印刷: products chosen from the master (waiting ones by default) listed in shelf order
// with an editable 枚数, the job's pages previewed with the saved pattern, printed as one job or
// written as one PDF, and recorded as printed only when the clerk says the labels came out. The
// entry window's sheet is never read nor changed here.

#include "catalog/JobOutput.h"
#include "catalog/PrintJob.h"
#include "pattern/LayoutPattern.h"
#include "print/PrintableArea.h"
#include "render/DrawOptions.h"
#include "surface/SheetGeometry.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace shelflabels {

class Dialogs;
class PrinterDialog;
class PreviewPicture;
class ProductMasterSession;

class PrintJobWindow : public QWidget {
    Q_OBJECT

public:
    // What the window borrows from the entry window: its dialogs, its master, the session's
    // printer and printer dialog (asked for only when a job goes out).
    struct Services {
        Dialogs *dialogs = nullptr;
        ProductMasterSession *products = nullptr;
        std::function<QPrinter &()> printer;
        std::function<PrinterDialog &()> printerDialog;
    };

    explicit PrintJobWindow(const Services &services, QWidget *parent = nullptr);

    // The products the selection controls choose, again from the master, with the pattern as
    // data.txt holds it now; false (the list as it was) when they could not be chosen.
    bool choose();
    const PrintJob &job() const { return m_job; }
    int shownPage() const { return m_page; }  // 0 on
    // The page shown, as drawn on the preview.
    PreviewPicture *preview() const { return m_picture; }
    // 通常 or 特売: what the preview, the check and the print draw the products in their sale
    // period with.
    PrintPatternChoice printPatternChoice() const;
    // What page k (0 on) prints beyond the six with the choice made.
    std::optional<LabelExtras> pageExtras(int k) const { return m_extras.forPage(m_job.page(k)); }

private:
    void buildSelection(QVBoxLayout *layout);
    void fillTable();
    void copiesEdited(int row, int column);
    void showTotals();
    void showPage(int page);
    void print();
    void writePdf();
    // The check of every page at dpi (on a print queue also its printable area), and the
    // clerk's answer when it found anything.
    bool checkedBeforePrinting(int dpi, const std::optional<PrintableArea> &area);
    void askAndRecord();
    JobSelection selection(bool &ok);
    // The price elements and, for 特売, the sale pattern, as saved, for the job as it is.
    void takeExtras();

    Services m_services;
    PrintJob m_job;
    LayoutPattern m_pattern;
    SheetGeometry m_geometry;
    DrawOptions m_paper;
    PricePattern m_prices;
    JobExtras m_extras;
    QString m_saleNoticeShown;
    int m_page = 0;
    bool m_filling = false;

    QRadioButton *m_waiting;
    QRadioButton *m_all;
    QCheckBox *m_byDepartment;
    QLineEdit *m_departments;
    QCheckBox *m_byShelf;
    QLineEdit *m_shelfFrom;
    QLineEdit *m_shelfTo;
    QCheckBox *m_byJans;
    QPlainTextEdit *m_jans;
    QTableWidget *m_table;
    QLabel *m_totals;
    QSpinBox *m_startCell;
    QComboBox *m_printPattern;
    PreviewPicture *m_picture;
    QLabel *m_pageLabel;
    QPushButton *m_previous;
    QPushButton *m_next;
};

}  // namespace shelflabels
