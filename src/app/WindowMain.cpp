// The windows' part of the program, loaded by the executable when it opens them (see
// WindowModule.h): the launcher, the entry window and the recovery of an unsaved sheet.

#include "app/LabelEntryForm.h"
#include "app/LauncherForm.h"
#include "app/ProgramEnd.h"
#include "app/QtDialogs.h"
#include "app/Startup.h"
#include "app/WindowModule.h"
#include "files/Recovery.h"

#include <QApplication>
#include <QFileInfo>

extern "C" __attribute__((visibility("default"))) int
shelflabelsRunWindows(int argc, char **argv, const CommandLine *commandLine)
{
    const CommandLine &command = *commandLine;
    QApplication app(argc, argv);
    setUpApplication(app);

    QtDialogs launcherDialogs;
    // Without a parent: closing the start-up window must leave the entry window open.
    LabelEntryForm entry;
    LauncherForm launcher(launcherDialogs, [&entry] { entry.openFromLauncher(); });
    launcherDialogs.setParent(&launcher);
    const ProgramEndGuard guard(entry);
    RecoveryStore recovery;
    if (const std::optional<QString> problem = recovery.open())
        QTextStream(stderr) << QStringLiteral("復元用のデータを保存できません：") << *problem
                            << Qt::endl;
    entry.keepRecoveryIn(&recovery);
    launcher.show();
    offerRecovery(entry, recovery);
    if (!command.labelFile.isEmpty()) {
        entry.openFromLauncher();
        entry.openFile(QFileInfo(command.labelFile).absoluteFilePath());
    }
    if (const QString typing = qEnvironmentVariable("SHELFLABELS_TEST_TYPING"); !typing.isEmpty()) {
        entry.openFromLauncher();
        typeIntoEntryWindow(entry, typing);
    }
    const int status = app.exec();
    // A normal end removes the recovery file once it holds nothing the clerk still wants; an
    // end the clerk was not asked about (the session ended without a chance to) keeps it.
    if (entry.recoveryNoLongerNeeded())
        recovery.discard();
    else
        entry.writeRecoveryNow();
    entry.keepRecoveryIn(nullptr);
    return status;
}
