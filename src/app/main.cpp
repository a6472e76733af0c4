#include "app/LabelEntryForm.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    LabelEntryForm entry;
    entry.openFromLauncher();
    return app.exec();
}
