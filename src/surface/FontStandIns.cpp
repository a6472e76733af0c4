#include "surface/FontStandIns.h"

#include <QHash>
#include <QRawFont>

namespace shelflabels {

namespace {

// Family names compare without case, as fontconfig and Windows compare them.
QHash<QString, QStringList> &standIns()
{
    static QHash<QString, QStringList> table;
    return table;
}

}  // namespace

void registerFaceStandIns(const QString &face, const QStringList &families)
{
    // Registering a face again, in whatever case, replaces its earlier families.
    standIns().insert(face.toCaseFolded(), families);
}

void setFontFace(QFont &font, const QString &face)
{
    const QHash<QString, QStringList> &table = standIns();
    if (!table.isEmpty()) {
        const auto found = table.constFind(face.toCaseFolded());
        if (found != table.constEnd()) {
            font.setFamilies(*found);
            return;
        }
    }
    font.setFamily(face);
}

QFont firstFamilyOnly(const QFont &font)
{
    const QStringList families = font.families();
    if (families.size() <= 1)
        return font;
    QFont first = font;
    first.setFamilies({families.first()});
    return first;
}

bool drawnByFirstFamily(const QRawFont &raw, const QString &text)
{
    if (!raw.isValid())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A character outside the BMP takes two QChars: D842 DFB7 is joined to U+20BB7 before its
        // script and glyph are looked up. An unpaired half fails the text.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c))
            return false;
        // Other scripts fail even when the face has the glyph: a Thai letter returns false here.
        switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Inherited:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Han:
            break;
        default:
            return false;
        }
        if (!raw.supportsCharacter(c))
            return false;
    }
    return true;
}

}  // namespace shelflabels
