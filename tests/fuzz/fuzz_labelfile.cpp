// Any bytes as a label data file, read as opening reads it: a file that is no label file
// changes nothing, and what was read is saved and opened again whole and unchanged.

#include "FuzzCheck.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "surface/SheetGeometry.h"
#include "textio/ShiftJis.h"

#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeShiftJis(bytes);
    // The pattern a file is opened onto is the window's: what the file's block does not set,
    // or a damaged file leaves, is still a pattern that can be saved.
    static const LayoutPattern start = [] {
        LayoutPattern pattern;
        SheetGeometry geometry;
        applyStartupDefaults(pattern, geometry);
        return pattern;
    }();
    // With the bytes, as a file is read: texts in other byte forms are kept in those forms.
    const LabelFileContents contents = parseLabelFile(text, start, bytes);
    if (contents.status == LabelFileStatus::NotLabelFile) {
        fuzzCheck(contents.pattern == start, "no label file leaves the pattern as it was");
        return 0;
    }

    LabelSheet sheet;
    LayoutPattern pattern = start;
    applyLabelFile(contents, sheet, pattern);
    const EncodedLabelFile saved = encodeLabelFile(sheet, pattern);
    if (!saved.problem.isEmpty())
        return 0;
    const LabelFileContents reopened =
        parseLabelFile(decodeShiftJis(saved.bytes), start, saved.bytes);
    fuzzCheck(reopened.status == LabelFileStatus::Complete, "a saved file opens whole");
    LabelSheet sheetAgain;
    LayoutPattern patternAgain = start;
    applyLabelFile(reopened, sheetAgain, patternAgain);
    fuzzCheck(encodeLabelFile(sheetAgain, patternAgain).bytes == saved.bytes,
              "a saved file opens as it was saved");
    return 0;
}
