#include "app/Startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Label files and patterns written on Windows name MS faces that Linux does not have;
// without a mapping Qt falls back to a Latin font whose space is half a digit wide and every
// space-padded alignment breaks. The stored face name never changes.
void mapWindowsJapaneseFaces()
{
    const struct { const char *face; const char *substitute; } map[] = {
        {"ＭＳ 明朝", "IPAMincho"},     {"MS Mincho", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},  {"MS PMincho", "IPAPMincho"},
        {"ＭＳ ゴシック", "IPAGothic"}, {"MS Gothic", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
        {"MS UI Gothic", "IPAPGothic"}, {"メイリオ", "IPAPGothic"},
        {"Meiryo", "IPAPGothic"},
    };
    for (const auto &m : map)
        QFont::insertSubstitutions(QString::fromUtf8(m.face),
                                   {QString::fromUtf8(m.substitute), QStringLiteral("IPAGothic")});
}
} // namespace

void setUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("shelflabels"));
    QApplication::setApplicationDisplayName(QStringLiteral("ソルビナ"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    mapWindowsJapaneseFaces();
    auto *qtJapanese = new QTranslator(&app);
    if (qtJapanese->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtJapanese);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}
