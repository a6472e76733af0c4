#include "surface/FontStandIns.h"

#include <QHash>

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

}  // namespace shelflabels
