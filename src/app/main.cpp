#include "app/CommandLine.h"
#include "app/LabelEntryForm.h"
#include "app/LauncherForm.h"
#include "app/QtDialogs.h"
#include "app/Startup.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    // Read before any application object exists: the PDF export, --help and a wrong command
    // line need no display.
    const CommandLine command = parseCommandLine(programArguments(argc, argv));
    if (const std::optional<int> status = runHeadlessCommand(command, argc, argv))
        return *status;

    QApplication app(argc, argv);
    setUpApplication(app);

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
