// Any bytes through the item reader as the files are read: decoded from Shift-JIS, item by
// item and ten items a line, every item through every conversion.

#include "FuzzCheck.h"
#include "textio/ItemReader.h"
#include "textio/ShiftJis.h"

#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        decodeShiftJis(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    ItemCursor cursor = itemCursorOver(text);
    qsizetype items = 0;
    while (const std::optional<Item> item = readItem(cursor)) {
        fuzzCheck(cursor.position <= text.size(), "the cursor stays inside the text");
        // Every item but a last empty one after a comma takes at least one character.
        fuzzCheck(++items <= text.size() + 1, "reading ends");
        itemNumber(*item);
        itemToInt16(*item);
        itemToInt32(*item);
        itemToBool(*item);
        itemToText(*item);
    }
    fuzzCheck(cursor.ranShort, "the end of the items is reported");
    leadingNumber(text);

    ItemCursor lines = itemCursorOver(text);
    qsizetype lineCount = 0;
    while (!lines.ranShort) {
        readItemLine(lines, 10);
        fuzzCheck(++lineCount <= text.size() + 1, "reading by lines ends");
    }
    return 0;
}
