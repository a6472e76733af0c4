#pragma once
// The fonts the windows' own texts are designed in: Windows faces, drawn here with their
// installed stand-ins (pattern/FontFaces.h).

#include <QFont>
#include <QString>

namespace shelflabels {

// The face at that size, asked for by its stand-ins: asked for by the Windows name, which no
// installed family has, Qt first runs fontconfig's search for a missing family for every size
// and style, the largest part of the windows' start-up. The same glyphs either way.
QFont windowFont(const QString &face, double points);

}  // namespace shelflabels
