#pragma once
// The pattern block (ten lines of ten items that data.txt and every label data file hold), the
// pattern file data.txt, and the button pt保存 that writes it.

#include "pattern/LayoutPattern.h"

#include <QString>

struct ItemCursor;
struct ItemWriter;
struct SheetGeometry;

inline const QString kPatternFileName = QStringLiteral("data.txt");

// Appends the ten lines. Texts that code page 932 cannot hold are listed in
// writer.unencodable by element and field, so the caller can refuse to write the file.
void writePatternBlock(ItemWriter &writer, const LayoutPattern &pattern);

struct PatternReadResult {
    bool ok = false;
    QString problem;  // in Japanese, where the block first went wrong, when not ok
};

// Reads the next ten lines of ten items. The block is taken whole or not at all: items that run
// short, a line with more or fewer than ten items, a value that does not convert or a font size
// of 0 or less leave pattern untouched. The block holds neither the barcode's shown text nor
// the origin, so those are never changed.
PatternReadResult readPatternBlock(ItemCursor &cursor, LayoutPattern &pattern);

// Where data.txt is kept: the user's configuration folder, which pt保存 writes and the Load reads
// first, and the program's folder, read when the user has none (a default an administrator
// can ship; an installed program cannot write there).
struct PatternFileLocation {
    QString configDir;
    QString programDir;
};
PatternFileLocation defaultPatternFileLocation();
QString patternFileSavePath(const PatternFileLocation &location);
// The data.txt the Load reads, or empty when neither folder has one.
QString patternFileToRead(const PatternFileLocation &location);
bool patternFileExists(const PatternFileLocation &location);

enum class PatternLoadStatus { Read, Missing, Damaged };
struct PatternLoadResult {
    PatternLoadStatus status = PatternLoadStatus::Missing;
    QString path;     // the file read, or found damaged
    QString message;  // for Damaged: the Japanese notice to show once the window is shown
};

// The pattern step of the window's Load, after the origin has been set to 21.5/18.5: the
// pattern from data.txt, or the start-up defaults (origin 0.7/0.0 included) when it is missing
// or damaged. A damaged file is left as it is.
PatternLoadResult
loadStartupPattern(LayoutPattern &pattern, SheetGeometry &geometry,
                   const PatternFileLocation &location = defaultPatternFileLocation());

// The pattern and geometry as the entry window's Load leaves them, for the window and for
// printing without it: state texts and zoom as the controls are made, the origin 21.5/18.5,
// then loadStartupPattern.
PatternLoadResult
loadPatternAsAtStart(LayoutPattern &pattern, SheetGeometry &geometry,
                     const PatternFileLocation &location = defaultPatternFileLocation());
