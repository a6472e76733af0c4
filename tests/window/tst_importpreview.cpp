// The import of a workbook from the entry window: the preview shows the rows as they will be
// read under their columns and starts nothing until 取り込む; another sheet can be chosen there;
// a file dropped on the window is imported the same way.

#include "EntryWindowDriver.h"
#include "SpreadsheetFixtures.h"
#include "products/ProductMaster.h"
#include "startup/Startup.h"
#include "window/ProductSheetsDialog.h"
#include "window/QtImportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>

using namespace shelflabels;

namespace {

// Answers each modal dialog from inside its own loop: with answer when given, otherwise it is
// closed; the sheets dialog that follows an import is counted.
class ModalAnswer : public QObject {
public:
    int sheetsClosed = 0;
    std::function<void(QDialog *)> answer;
    ModalAnswer()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || QThread::currentThread()->loopLevel() == 0)
                return;
            m_last = modal;
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog)
                return;
            if (answer && !qobject_cast<ProductSheetsDialog *>(modal))
                return answer(dialog);
            sheetsClosed += qobject_cast<ProductSheetsDialog *>(modal) ? 1 : 0;
            dialog->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

ImportPreview samplePreview()
{
    ImportPreview preview;
    preview.path = QStringLiteral("/shop/商品.xlsx");
    preview.sheetNames = {QStringLiteral("メモ"), QStringLiteral("商品")};
    preview.sheet = QStringLiteral("商品");
    preview.columnTitles = {QStringLiteral("JAN ← A: 商品コード"),
                            QStringLiteral("売価 ← C: 商品単価")};
    preview.rowNames = {QStringLiteral("4 行目"), QStringLiteral("5 行目")};
    preview.rows = {{QStringLiteral("4901234567894"), QStringLiteral("128")},
                    {QStringLiteral("4512345678906"), QStringLiteral("1980")}};
    return preview;
}

qint64 productsIn(EntryWindowDriver &d)
{
    ProductMaster master;
    if (!master.open(d.form.products().settings().connection).usable())
        return -1;
    return master.count();
}

}  // namespace

class TestImportPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void previewBeforeImport();
    void otherSheetChosenInThePreview();
    void droppedFileIsImported();
    void qtPreviewDialog();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_fixturesDir;
    SpreadsheetFixtures m_fixtures;
    int m_case = 0;
};

void TestImportPreview::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
    m_fixtures = makeSpreadsheetFixtures(m_fixturesDir);
}

void TestImportPreview::init()
{
    // The Qt dialog's own case reads no workbook.
    if (m_fixtures.folder.isEmpty()
        && QLatin1String(QTest::currentTestFunction()) != QLatin1String("qtPreviewDialog"))
        QSKIP(qPrintable(m_fixtures.reason));
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(work));
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work + QStringLiteral("/data")).toUtf8());
}

void TestImportPreview::previewBeforeImport()
{
    EntryWindowDriver d;
    ModalAnswer closer;
    const QString path = m_fixtures.path(QStringLiteral("calc.xlsx"));
    QAction *import = d.form.findChild<QAction *>(QStringLiteral("商品リストの取り込み"));

    // キャンセル in the preview: nothing reaches the master.
    d.dialogs.openAnswers.append(path);
    d.preview->answers.append({ImportPreviewAnswer::Kind::Cancel, QString()});
    import->trigger();
    QCOMPARE(d.preview->shown.size(), 1);
    QCOMPARE(productsIn(d), 0);
    QVERIFY(d.dialogs.asked.isEmpty());
    const ImportPreview &shown = d.preview->shown.first();
    QCOMPARE(shown.sheetNames, QStringList({QStringLiteral("メモ"), QStringLiteral("商品")}));
    QCOMPARE(shown.sheet, QStringLiteral("商品"));
    QVERIFY2(shown.columnTitles.contains(QStringLiteral("JAN ← A: JAN")),
             qPrintable(shown.columnTitles.join(u',')));
    QVERIFY(shown.columnTitles.contains(QStringLiteral("売価 ← C: 売価")));
    // The rows under the header, as the sheet numbers them.
    QCOMPARE(shown.rowNames, QStringList({QStringLiteral("4 行目"), QStringLiteral("5 行目"),
                                          QStringLiteral("6 行目"), QStringLiteral("7 行目"),
                                          QStringLiteral("9 行目")}));
    const qsizetype jan = shown.columnTitles.indexOf(QStringLiteral("JAN ← A: JAN"));
    QCOMPARE(shown.rows.first().at(jan), QStringLiteral("4901234567894"));

    // 取り込む: the products in, the wrong row named by sheet.
    d.dialogs.openAnswers.append(path);
    import->trigger();
    QCOMPARE(d.preview->shown.size(), 2);
    QCOMPARE(productsIn(d), 4);
    QCOMPARE(closer.sheetsClosed, 1);
    QVERIFY2(d.dialogs.asked.first().text.contains(
                 QStringLiteral("シート「商品」 A9: JAN のチェックデジットが違います")),
             qPrintable(d.dialogs.asked.first().text));
}

void TestImportPreview::otherSheetChosenInThePreview()
{
    EntryWindowDriver d;
    ModalAnswer closer;
    // The other sheet asked for in the preview is read and shown, then the products' again.
    d.dialogs.openAnswers.append(m_fixtures.path(QStringLiteral("calc.ods")));
    d.preview->answers.append({ImportPreviewAnswer::Kind::OtherSheet, QStringLiteral("商品")});
    d.preview->answers.append({ImportPreviewAnswer::Kind::Import, QString()});
    d.form.findChild<QAction *>(QStringLiteral("商品リストの取り込み"))->trigger();
    QCOMPARE(d.preview->shown.size(), 2);
    QCOMPARE(d.preview->shown.at(1).sheet, QStringLiteral("商品"));
    QCOMPARE(productsIn(d), 4);
}

void TestImportPreview::droppedFileIsImported()
{
    EntryWindowDriver d;
    ModalAnswer closer;
    QVERIFY(d.form.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_fixtures.path(QStringLiteral("calc.xls")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.form, &drop);
    QVERIFY(drop.isAccepted());
    // The import runs once the drop's event has ended.
    QCOMPARE(d.preview->shown.size(), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(d.preview->shown.size(), 1);
    QCOMPARE(productsIn(d), 4);
}

// The Qt dialog behind the interface: the rows under their column titles, the sheet list,
// 取り込む to import, another sheet asked for by choosing it, and closing as キャンセル.
void TestImportPreview::qtPreviewDialog()
{
    QWidget parent;
    QtImportPreview dialogs(&parent);
    ModalAnswer script;
    QStringList titles;
    int rows = 0;
    QString firstCell;
    QStringList groups;
    script.answer = [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("先頭の行"));
        rows = table ? table->rowCount() : -1;
        for (int c = 0; table && c < table->columnCount(); ++c)
            titles.append(table->horizontalHeaderItem(c)->text());
        firstCell = table && table->item(0, 0) ? table->item(0, 0)->text() : QString();
        for (const QGroupBox *box : dialog->findChildren<QGroupBox *>())
            groups.append(box->title());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("取り込む")),
                          Qt::LeftButton);
    };
    QCOMPARE(dialogs.confirm(samplePreview()).kind, ImportPreviewAnswer::Kind::Import);
    QCOMPARE(rows, 2);
    QCOMPARE(titles, samplePreview().columnTitles);
    QCOMPARE(firstCell, QStringLiteral("4901234567894"));
    QVERIFY2(groups.contains(QStringLiteral("シート")), qPrintable(groups.join(u',')));

    script.answer = [](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("シートの選択"))->setCurrentIndex(0);
    };
    const ImportPreviewAnswer other = dialogs.confirm(samplePreview());
    QCOMPARE(other.kind, ImportPreviewAnswer::Kind::OtherSheet);
    QCOMPARE(other.sheet, QStringLiteral("メモ"));

    script.answer = [](QDialog *dialog) { dialog->reject(); };
    QCOMPARE(dialogs.confirm(samplePreview()).kind, ImportPreviewAnswer::Kind::Cancel);
}

QTEST_MAIN(TestImportPreview)
#include "tst_importpreview.moc"
