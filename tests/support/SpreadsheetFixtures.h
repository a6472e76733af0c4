#pragma once
// The workbooks of tests/fixtures/make_spreadsheets.py, written by openpyxl and LibreOffice into
// a folder of the test's own. Empty with the reason when a writer is missing, for QSKIP.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace shelflabels {

struct SpreadsheetFixtures {
    QString folder;  // empty when they could not be written
    QString reason;

    QString path(const QString &name) const { return folder + u'/' + name; }
};

inline SpreadsheetFixtures makeSpreadsheetFixtures(const QTemporaryDir &dir)
{
    SpreadsheetFixtures fixtures;
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(QStringLiteral(FIXTURES_DIR "/make_spreadsheets.py"), {dir.path()});
    const bool ended = writer.waitForFinished(240000);
    if (!ended || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        fixtures.reason = QStringLiteral("spreadsheet writers (python3-openpyxl, LibreOffice "
                                         "with python3-uno) could not write the fixtures: ")
                          + QString::fromLocal8Bit(writer.readAll()).trimmed()
                          + writer.errorString();
        return fixtures;
    }
    fixtures.folder = dir.path();
    return fixtures;
}

}  // namespace shelflabels
