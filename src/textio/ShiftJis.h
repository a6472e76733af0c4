#pragma once
// Shift-JIS (Windows code page 932) as the program's files hold it: decoding that survives
// any bytes, and strict encoding that never writes a character the code page lacks.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace shelflabels {

// Invalid or unassigned bytes become U+FFFD; never fails.
QString decodeShiftJis(QByteArrayView bytes);

// Replaces the characters that JIS-minded input (Linux keyboards, Mac text) produces where code
// page 932 has a look-alike of its own: 〜 U+301C, ‖ U+2016, − U+2212, ¢ £ ¬, — U+2014, ¥ U+00A5.
QString mapToCp932LookAlikes(const QString &text);

// The first character of text that code page 932 cannot hold, once the look-alikes are mapped;
// empty when the whole text can be written. A character outside the BMP is returned whole.
std::optional<QString> firstUnencodableCharacter(const QString &text);

// Look-alikes mapped, then encoded strictly: empty when any character cannot be encoded, so a
// caller never writes the bytes a lax converter puts in its place.
std::optional<QByteArray> encodeShiftJis(const QString &text);

// Where each character of decodeShiftJis(bytes) came from: the byte offset of character i, and
// one more entry, bytes.size(), at the end. Empty when the bytes do not decode character by
// character (bytes that are no Shift-JIS).
QList<qsizetype> shiftJisByteOffsets(QByteArrayView bytes);

}  // namespace shelflabels
