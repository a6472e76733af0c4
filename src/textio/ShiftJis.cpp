#include "textio/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace shelflabels {

namespace {

// Qt's converter by this name is ICU's code page 932 with the Microsoft extensions (NEC and
// IBM rows, ①, 髙), which is what the files written on Windows contain.
constexpr const char *kCodePage = "windows-31j";

// Opening ICU's converter costs far more than converting a label's text, and every change of
// the sheet checks every text: one converter each way per thread. A converter that has seen an
// error keeps reporting it (resetState does not clear that), so it is replaced by a new one
// then, built in place: one moved in by assignment reports no errors at all (Qt 6.4), and a
// text the code page cannot hold would be written as bytes that read back as damaged.
std::optional<QStringEncoder> &encoderCache()
{
    thread_local std::optional<QStringEncoder> encoder;
    if (!encoder)
        encoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
    return encoder;
}

// The text in code page 932; nothing when a character could not be encoded.
std::optional<QByteArray> strictEncode(const QString &text)
{
    std::optional<QStringEncoder> &encoder = encoderCache();
    encoder->resetState();
    QByteArray bytes = encoder->encode(text);
    if (encoder->hasError()) {
        encoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
        return std::nullopt;
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    thread_local std::optional<QStringDecoder> decoder;
    if (!decoder)
        decoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
    decoder->resetState();
    QString text = decoder->decode(bytes);
    // Invalid bytes come out as replacement characters, which the callers look for; a fresh
    // converter for the next text keeps an old error from carrying over.
    if (decoder->hasError())
        decoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
    return text;
}

// Encodes and decodes again: the converter may map a character it lacks to a near one without
// reporting an error, and such a character must count as missing too.
bool encodesFaithfully(const QString &text)
{
    const std::optional<QByteArray> bytes = strictEncode(text);
    return bytes && decodeShiftJis(*bytes) == text;
}

}  // namespace

QString decodeShiftJis(QByteArrayView bytes)
{
    // The converter keeps a lead byte cut off at the very end to itself instead of reporting it;
    // a line end after the bytes makes it show as invalid, and is taken off again.
    QByteArray terminated = bytes.toByteArray();
    terminated.append('\n');
    QString text = decode(terminated);
    if (text.endsWith(u'\n'))
        text.chop(1);
    // ICU marks some invalid byte sequences with the control character SUB instead of U+FFFD;
    // the program's files never hold control characters, so both mean "invalid" here.
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

QString mapToCp932LookAlikes(const QString &text)
{
    struct LookAlike {
        char16_t from;
        char16_t to;
    };
    static constexpr LookAlike kLookAlikes[] = {
        {u'\u301C', u'\uFF5E'},  // wave dash -> full-width tilde
        {u'\u2016', u'\u2225'},  // double vertical line -> parallel to
        {u'\u2212', u'\uFF0D'},  // minus sign -> full-width hyphen-minus
        {u'\u00A2', u'\uFFE0'},  // cent
        {u'\u00A3', u'\uFFE1'},  // pound
        {u'\u00AC', u'\uFFE2'},  // not sign
        {u'\u2014', u'\u2015'},  // em dash -> horizontal bar
        {u'\u00A5', u'\uFFE5'},  // yen sign as Linux keyboards type it
    };
    QString mapped = text;
    for (QChar &c : mapped) {
        for (const LookAlike &pair : kLookAlikes) {
            if (c.unicode() == pair.from) {
                c = QChar(pair.to);
                break;
            }
        }
    }
    return mapped;
}

std::optional<QString> firstUnencodableCharacter(const QString &text)
{
    const QString mapped = mapToCp932LookAlikes(text);
    if (encodesFaithfully(mapped))
        return std::nullopt;
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        const qsizetype length = (mapped.at(i).isHighSurrogate() && i + 1 < mapped.size()) ? 2 : 1;
        const QString character = mapped.mid(i, length);
        if (!encodesFaithfully(character))
            return character;
        i += length - 1;
    }
    // Each character alone encodes; only a combination failed, which code page 932 has no case of.
    return mapped.left(1);
}

std::optional<QByteArray> encodeShiftJis(const QString &text)
{
    const QString mapped = mapToCp932LookAlikes(text);
    std::optional<QByteArray> bytes = strictEncode(mapped);
    if (!bytes || decodeShiftJis(*bytes) != mapped)
        return std::nullopt;
    return bytes;
}

QList<qsizetype> shiftJisByteOffsets(QByteArrayView bytes)
{
    QList<qsizetype> offsets;
    offsets.reserve(bytes.size() + 1);
    QString joined;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = quint8(bytes[i]);
        // A lead byte of a two-byte character; every other byte stands alone.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const qsizetype length = lead && i + 1 < bytes.size() ? 2 : 1;
        const QString unit = decodeShiftJis(bytes.sliced(i, length));
        if (unit.size() != 1 || unit.front() == QChar::ReplacementCharacter)
            return {};
        offsets.append(i);
        joined += unit;
        i += length;
    }
    offsets.append(bytes.size());
    return joined == decodeShiftJis(bytes) ? offsets : QList<qsizetype>{};
}

}  // namespace shelflabels
