#include "app/CommandLine.h"
#include "app/LabelEntryForm.h"
#include "app/LauncherForm.h"
#include "app/QtDialogs.h"
#include "app/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The PDF export and --help run without any window, before a display is needed.
    if (const std::optional<int> status = runHeadlessCommand(argc, argv))
        return *status;

    QApplication app(argc, argv);
    setUpApplication(app);
    const CommandLine command = parseCommandLine(app.arguments().mid(1));
    if (command.action == CommandLine::Action::Invalid) {
        QTextStream(stderr) << command.problem << Qt::endl
                            << QStringLiteral("shelflabels --help で使い方を表示します")
                            << Qt::endl;
        return kExitBadInput;
    }

    QtDialogs launcherDialogs;
    // Without a parent: closing the start-up window must leave the entry window open.
    LabelEntryForm entry;
    LauncherForm launcher(launcherDialogs, [&entry] { entry.openFromLauncher(); });
    launcherDialogs.setParent(&launcher);
    launcher.show();
    if (!command.labelFile.isEmpty()) {
        entry.openFromLauncher();
        entry.openFile(QFileInfo(command.labelFile).absoluteFilePath());
    }
    return app.exec();
}
