// Any bytes as a pattern block (data.txt): taken whole or not at all, and a block that was
// taken is written and read again unchanged.

#include "FuzzCheck.h"
#include "pattern/LayoutPattern.h"
#include "pattern/PatternFile.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"

#include <cstddef>
#include <cstdint>

using namespace shelflabels;

namespace {

// Gives the block as text and tells through encodable whether the writer noted no unencodable
// character. The text comes back in either case, so a caller has to look at encodable before it
// relies on the text.
QString written(const LayoutPattern &pattern, bool &encodable)
{
    ItemWriter writer;
    writePatternBlock(writer, pattern);
    encodable = writer.unencodable.isEmpty();
    return writer.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        decodeShiftJis(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const LayoutPattern start;
    LayoutPattern pattern = start;
    ItemCursor cursor = itemCursorOver(text);
    const PatternReadResult result = readPatternBlock(cursor, pattern);
    if (!result.ok) {
        fuzzCheck(pattern == start, "a block not taken leaves the pattern untouched");
        fuzzCheck(!result.problem.isEmpty(), "a block not taken says why");
        return 0;
    }

    bool encodable = false;
    // Two written texts are compared below, not two patterns: reading the first text and writing
    // it again must give the same text. The pattern is read into a fresh copy of start, so nothing
    // left over from the first reading can hide a value the block failed to carry.
    const QString once = written(pattern, encodable);
    if (!encodable)
        return 0;
    LayoutPattern again = start;
    ItemCursor reread = itemCursorOver(once);
    fuzzCheck(readPatternBlock(reread, again).ok, "a written block reads back");
    bool encodableAgain = false;
    fuzzCheck(written(again, encodableAgain) == once, "a block reads back as it was written");
    return 0;
}
