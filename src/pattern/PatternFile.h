#pragma once
// The pattern block (ten lines of ten items that data.txt and every label data file hold), the
// pattern file data.txt, and the button pt保存 that writes it.

#include "pattern/LayoutPattern.h"

#include <QString>
#include <optional>

namespace shelflabels {

struct ItemCursor;
struct ItemWriter;
struct SheetGeometry;

// A longer face name makes the block damaged.
inline constexpr qsizetype kMaxFaceNameLength = 256;
inline const QString kPatternFileName = QStringLiteral("data.txt");

// The sheet origin (the top-left corner of label 1) in millimetres, as pt保存 keeps it so that
// the next start prints where this one did.
struct PrintOrigin {
    double x = 0;
    double y = 0;
    bool operator==(const PrintOrigin &) const = default;
};

// Appends the ten lines. Texts that code page 932 cannot hold are listed in
// writer.unencodable by element and field, so the caller can refuse to write the file. With an
// origin, the first line carries it in items that other writers leave at 0: item 4 is 1 and
// items 5 and 6 hold x and y in hundredths of a millimetre.
void writePatternBlock(ItemWriter &writer, const LayoutPattern &pattern,
                       std::optional<PrintOrigin> origin = std::nullopt);

struct PatternReadResult {
    bool ok = false;
    QString problem;  // in Japanese, where the block first went wrong, when not ok
    // The origin the block was saved with; empty for a block whose first line has 0 in item 4,
    // as other writers leave it, so that the origin stays as the caller set it.
    std::optional<PrintOrigin> origin;
};

// Reads the next ten lines of ten items. The block is taken whole or not at all: items that run
// short, a line with more or fewer than ten items, a value that does not convert or a font size
// of 0 or less leave pattern untouched. The block holds neither the barcode's shown text nor
// the origin, so those are never changed.
PatternReadResult readPatternBlock(ItemCursor &cursor, LayoutPattern &pattern);

// Where data.txt is kept: the user's configuration folder, which pt保存 writes and the Load reads
// first; the program's folder, read when the user has none (a default an administrator can put
// there; an installed program cannot write there); and the data folder installed with the
// program, whose data.txt is the layout デフォルト gives, so that a first start prints every
// element inside its label.
struct PatternFileLocation {
    QString configDir;
    QString programDir;
    QString dataDir = {};
};
PatternFileLocation defaultPatternFileLocation();
QString patternFileSavePath(const PatternFileLocation &location);
// Removes what saves killed before their rename left in the configuration folder: the
// temporaries of data.txt and of the program's settings files, none that a running program holds.
void removeConfigLeftovers(const PatternFileLocation &location = defaultPatternFileLocation());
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
// pattern from data.txt (and the origin, when the file holds one), or the start-up defaults
// (origin 0.7/0.0 included) when it is missing or damaged. A damaged file is left as it is.
PatternLoadResult
loadStartupPattern(LayoutPattern &pattern, SheetGeometry &geometry,
                   const PatternFileLocation &location = defaultPatternFileLocation());

// The pattern and geometry as the entry window's Load leaves them, for the window and for
// printing without it: state texts and zoom as the controls are made, the origin 21.5/18.5,
// then loadStartupPattern.
PatternLoadResult
loadPatternAsAtStart(LayoutPattern &pattern, SheetGeometry &geometry,
                     const PatternFileLocation &location = defaultPatternFileLocation());

}  // namespace shelflabels
