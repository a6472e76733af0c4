#include "startup/Startup.h"

#include "pattern/FontFaces.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shelflabels {

void setUpApplication(QGuiApplication &app)
{
    QGuiApplication::setApplicationName(QStringLiteral("shelflabels"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ソルビナ"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.1"));
    // Lets the desktop match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("shelflabels"));
    // Label files and patterns written on Windows name MS faces that Linux does not have;
    // without stand-ins Qt falls back to a Latin font whose space is half a digit wide and
    // every space-padded alignment breaks. The stored face name never changes.
    installFaceSubstitutions();
    auto *qtJapanese = new QTranslator(&app);
    if (qtJapanese->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QGuiApplication::installTranslator(qtJapanese);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

}  // namespace shelflabels
