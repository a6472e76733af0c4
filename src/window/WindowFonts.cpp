#include "window/WindowFonts.h"

#include "pattern/FontFaces.h"
#include "surface/FontStandIns.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace shelflabels {

namespace {

// Asked once: QFontDatabase::hasFamily runs fontconfig's alias search at every question.
bool installed(const QString &family)
{
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

}  // namespace

QFont windowFont(const QString &face, double points)
{
    QFont font(face);
    // The stand-in alone when it is installed: a font of two families makes Qt look up
    // fontconfig's fallback list for each family, style and script as it loads, a search per
    // font of the window, where one family asks only for a glyph the face lacks.
    if (const QString standIn = standInFace(face); installed(standIn))
        font.setFamily(standIn);
    else
        setFontFace(font, face);
    font.setPointSizeF(points);
    return font;
}

FontConfigurationStart::FontConfigurationStart() : m_thread([] { FcInit(); }) {}

void FontConfigurationStart::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace shelflabels
