// What a clerk waits for after every label: Enter in the price box until the next label is
// shown (the price stored, two full redraws, the frame, the boxes loaded).

#include "ScriptedDialogs.h"
#include "app/LabelEntryForm.h"
#include "app/Startup.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class BenchEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void enterInPriceBoxShowsNextLabel();

private:
    QTemporaryDir m_config;
};

void BenchEntry::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void BenchEntry::enterInPriceBoxShowsNextLabel()
{
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    for (int n = 1; n <= kLabelCount; ++n)
        record(form.sheet(), n) = {QStringLiteral("4901234567894"),  QStringLiteral("ミルタ"),
                                   QStringLiteral("りんごジュース"), QStringLiteral("1L"),
                                   QStringLiteral("A-12"),           QStringLiteral("198")};
    QBENCHMARK
    {
        form.sheet().current = 5;
        form.moveFocusTo(EntryBox::Price);
        QTest::keyClick(form.box(EntryBox::Price), Qt::Key_Return);
    }
}

QTEST_MAIN(BenchEntry)
#include "bench_entry.moc"
