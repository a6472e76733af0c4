#pragma once
// The Windows Japanese faces that label files name and the IPA families that stand in for
// them here, so a face shows and prints alike and is written back under its Windows name.

#include <QString>
#include <span>

namespace shelflabels {

struct WindowsFace {
    const char16_t *face;     // as Windows names it, the name files store
    const char16_t *standIn;  // the family installed here that draws it
};

// Every Windows face the program maps, Japanese names first for each stand-in.
std::span<const WindowsFace> windowsJapaneseFaces();

// Tells Qt to draw every Windows face of the table with its stand-in (IPAGothic as the last
// resort), so the stored name can stay in the pattern; once at start.
void installFaceSubstitutions();

// The family that draws a face here: the stand-in of a Windows face, any other face itself.
QString standInFace(const QString &face);

// The face name to store after the font dialog, opened on standInFace(storedFace), returned
// chosenFamily: the stored name while the dialog's family is still its stand-in, the Windows
// name of a chosen stand-in family, any other family as chosen.
QString faceToStore(const QString &storedFace, const QString &chosenFamily);

}  // namespace shelflabels
