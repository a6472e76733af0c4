#pragma once
// The families Qt is asked for when a pattern names a face. A face registered with stand-ins (a
// Windows face this machine draws with an installed one) is asked for by its stand-ins
// directly: asked for by its own name, which no installed family has, Qt's font matching first
// runs fontconfig's search for a family that does not exist, a tenth of an export's work, before
// it takes the substitutes that draw the same glyphs. Faces keep their stored names everywhere
// else.

#include <QFont>
#include <QString>
#include <QStringList>

namespace shelflabels {

// Registered once at start, before anything draws (drawing threads only read the table).
void registerFaceStandIns(const QString &face, const QStringList &families);

// Sets font's families to draw face: its stand-ins when it has them, else the face itself.
void setFontFace(QFont &font, const QString &face);

}  // namespace shelflabels
