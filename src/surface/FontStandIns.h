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

class QRawFont;

namespace shelflabels {

// Registered once at start, before anything draws (drawing threads only read the table).
void registerFaceStandIns(const QString &face, const QStringList &families);

// Sets font's families to draw face: its stand-ins when it has them, else the face itself.
void setFontFace(QFont &font, const QString &face);

// A font of several families makes Qt look up fontconfig's fallback list of the first family,
// for each style and script, as soon as it loads (a search of every installed font), where a
// font of the first family alone asks only when a glyph is missing from it. A text that family
// draws whole is drawn by both with the same glyphs of the same face, at the same places.

// font with only the first of its families, all else as in font.
QFont firstFamilyOnly(const QFont &font);
// Whether the first family alone draws text as the font of all its families does: raw, that
// family's face, has a glyph for every character, and none is of a script whose shaping needs
// OpenType tables (for which Qt may pass a face over for the next family).
bool drawnByFirstFamily(const QRawFont &raw, const QString &text);

}  // namespace shelflabels
