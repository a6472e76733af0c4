#include "pattern/FontFaces.h"

#include "surface/FontStandIns.h"

#include <QFont>
#include <QStringList>
#include <QStringView>
#include <array>

namespace shelflabels {

namespace {
constexpr std::array kFaces{
    WindowsFace{u"ＭＳ 明朝", u"IPAMincho"},        WindowsFace{u"MS Mincho", u"IPAMincho"},
    WindowsFace{u"ＭＳ Ｐ明朝", u"IPAPMincho"},     WindowsFace{u"MS PMincho", u"IPAPMincho"},
    WindowsFace{u"ＭＳ ゴシック", u"IPAGothic"},    WindowsFace{u"MS Gothic", u"IPAGothic"},
    WindowsFace{u"ＭＳ Ｐゴシック", u"IPAPGothic"}, WindowsFace{u"MS PGothic", u"IPAPGothic"},
    WindowsFace{u"MS UI Gothic", u"IPAPGothic"},    WindowsFace{u"メイリオ", u"IPAPGothic"},
    WindowsFace{u"Meiryo", u"IPAPGothic"},
};

// Under a Japanese locale fontconfig hands Qt the families by their Japanese names, so the
// font dialog returns "IPA明朝" for what was opened as "IPAMincho".
struct LocalName {
    const char16_t *family;
    const char16_t *localName;
};
constexpr std::array kLocalNames{
    LocalName{u"IPAMincho", u"IPA明朝"},
    LocalName{u"IPAPMincho", u"IPA P明朝"},
    LocalName{u"IPAGothic", u"IPAゴシック"},
    LocalName{u"IPAPGothic", u"IPA Pゴシック"},
};

// Family names compare without case, as fontconfig and Windows compare them.
bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A family by the one name the face table uses for it.
QString canonicalFamily(const QString &family)
{
    for (const LocalName &n : kLocalNames)
        if (sameName(family, QStringView(n.localName)))
            return QString::fromUtf16(n.family);
    return family;
}
}  // namespace

std::span<const WindowsFace> windowsJapaneseFaces() { return kFaces; }

void installFaceSubstitutions()
{
    for (const WindowsFace &f : kFaces) {
        const QStringList standIns{QString::fromUtf16(f.standIn), QStringLiteral("IPAGothic")};
        QFont::insertSubstitutions(QString::fromUtf16(f.face), standIns);
        registerFaceStandIns(QString::fromUtf16(f.face), standIns);
    }
}

QString standInFace(const QString &face)
{
    for (const WindowsFace &f : kFaces)
        if (sameName(face, QStringView(f.face)))
            return QString::fromUtf16(f.standIn);
    return face;
}

QString faceToStore(const QString &storedFace, const QString &chosenFamily)
{
    const QString chosen = canonicalFamily(chosenFamily);
    if (sameName(chosen, standInFace(storedFace)))
        return storedFace;
    for (const WindowsFace &f : kFaces)
        if (sameName(chosen, QStringView(f.standIn)))
            return QString::fromUtf16(f.face);
    return chosenFamily;
}

}  // namespace shelflabels
