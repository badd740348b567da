/*
 * Decodes file bytes into editable text and encodes text back into bytes, so that unchanged text
 * is saved byte for byte as it was read. decode() picks the encoding from a leading byte-order
 * mark. Without one it tries strict UTF-8, then UTF-8 with each invalid byte kept as a lone
 * surrogate in U+DC80..U+DCFF, then Latin-1, and it records whether every line feed follows a CR.
 * encode() reverses this: escaped surrogates become their bytes again, the chosen encoding's mark
 * is written, and a CR is added only before line feeds that lack one.
 */
#include "services/text_encoding_service.h"

#include "models/document.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quilvane {

namespace {

// In decoded UTF-8 text, units in this range can only come from escaping, because encoded
// surrogates are rejected as invalid.
constexpr char16_t escapeBase = 0xDC00; // + the invalid byte (0x80..0xFF)

bool isEscapedByte(char16_t unit)
{
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one
// (overlong forms, encoded surrogates, values above U+10FFFF and truncated ones are not).
int validSequenceLength(QByteArrayView bytes, qsizetype pos)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80)
        return 1;
    int length = 0;
    // Bounds for the second byte only; later continuation bytes always lie in 0x80..0xBF.
    // Narrowing them per lead rejects E0 80 80 (80 < A0, overlong), ED A0 80 (A0 > 9F, a
    // surrogate) and F4 90 80 80 (90 > 8F, above U+10FFFF).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end counts as invalid, so only its lead is escaped and the bytes
    // after it are examined afresh.
    if (pos + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at(pos + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// UTF-8 whose invalid bytes are escaped; counts what it found.
struct EscapedUtf8 {
    QString text;
    qsizetype firstInvalidOffset = -1;
    qsizetype multiByteLetters = 0;
};

EscapedUtf8 decodeUtf8Escaping(QByteArrayView bytes, qsizetype offsetBase)
{
    EscapedUtf8 result;
    result.text.reserve(bytes.size());
    qsizetype runStart = 0; // valid bytes are decoded a run at a time
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const int length = validSequenceLength(bytes, pos);
        if (length > 0) {
            result.multiByteLetters += length > 1;
            pos += length;
            continue;
        }
        // Counted from the file's first byte: offsetBase is 3 after a UTF-8 mark.
        if (result.firstInvalidOffset < 0)
            result.firstInvalidOffset = offsetBase + pos;
        result.text.append(QString::fromUtf8(bytes.sliced(runStart, pos - runStart)));
        result.text.append(QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[pos]))));
        runStart = ++pos;
    }
    result.text.append(QString::fromUtf8(bytes.sliced(runStart)));
    return result;
}

// Strict UTF-8 in one pass; none when a sequence is malformed. A leading U+FEFF is kept.
std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes)
{
    // ConvertInitialBom keeps a leading U+FEFF in the text instead of dropping it, so encodeUtf8
    // writes it back.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

DecodedContent decodeUtf8(QByteArrayView bytes, qsizetype offsetBase, const QString &encoding,
                          bool fallBackToLatin1)
{
    if (std::optional<QString> text = decodeUtf8Strictly(bytes))
        return {*text, encoding};
    // Example: 63 61 66 E9 holds no valid multi-byte sequence (E9 lacks its two continuation
    // bytes), so with the fallback it is read as Latin-1 "café", with firstInvalidOffset left at
    // -1.
    EscapedUtf8 escaped = decodeUtf8Escaping(bytes, offsetBase);
    // Without a single valid multi-byte letter the file was never meant as UTF-8.
    if (fallBackToLatin1 && escaped.multiByteLetters == 0)
        return {QString::fromLatin1(bytes), encodingLatin1};
    // Reached with at least one valid multi-byte letter, or after a UTF-8 mark, where the fallback
    // is off.
    return {escaped.text, encoding, escaped.firstInvalidOffset};
}

QString decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = littleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    }
    return text;
}

QByteArray encodeUtf16(QStringView text, bool littleEndian)
{
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        const char low = char(unit & 0xFF);
        const char high = char(unit >> 8);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// Valid text as UTF-8; an escaped byte goes back as that byte, another lone surrogate as U+FFFD.
QByteArray encodeUtf8(QStringView text)
{
    QByteArray bytes;
    // A single UTF-16 unit takes at most three UTF-8 bytes, and a pair of units takes four, so
    // this bounds the size.
    bytes.reserve(text.size() * 3);
    qsizetype runStart = 0; // the text between lone surrogates is converted a run at a time
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a pair is a letter like any other
            continue;
        }
        bytes.append(text.sliced(runStart, i - runStart).toUtf8());
        // U+DCE9 goes back as the byte E9; U+D800 alone, or a low surrogate outside the escape
        // range, becomes EF BF BD.
        if (isEscapedByte(unit))
            bytes.append(char(unit - escapeBase));
        else
            bytes.append("\xEF\xBF\xBD");
        runStart = i + 1;
    }
    bytes.append(text.sliced(runStart).toUtf8());
    return bytes;
}

bool fitsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// True when the text has a line feed and every one follows a carriage return.
bool everyLineEndsWithCrLf(QStringView text)
{
    qsizetype feeds = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n')
            continue;
        // A feed at index 0 or after any character other than CR fails at once. A text with no
        // feed at all gives false below.
        if (i == 0 || text[i - 1] != u'\r')
            return false;
        ++feeds;
    }
    return feeds > 0;
}

QString withCrLf(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc". Only the lone feed gains a CR, so CR LF
        // pairs already in the text are not doubled.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            result.append(u'\r');
        result.append(text[i]);
    }
    return result;
}

} // namespace

DecodedContent TextEncodingService::decode(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    DecodedContent decoded;
    // The marks are sliced off before decoding. After a UTF-8 mark, bytes are never reread as
    // Latin-1.
    if (view.startsWith("\xEF\xBB\xBF"))
        decoded = decodeUtf8(view.sliced(3), 3, encodingUtf8Bom, false);
    else if (view.startsWith("\xFF\xFE"))
        decoded = {decodeUtf16(view.sliced(2), true), encodingUtf16Le};
    else if (view.startsWith("\xFE\xFF"))
        decoded = {decodeUtf16(view.sliced(2), false), encodingUtf16Be};
    else
        decoded = decodeUtf8(view, 0, encodingUtf8, true);
    // Checked on the decoded text, which keeps its CR characters, so encode() with crLf adds a CR
    // only to feeds that were edited in without one.
    decoded.usesCrLf = everyLineEndsWithCrLf(decoded.text);
    return decoded;
}

EncodedText TextEncodingService::encode(const QString &text, const QString &encoding, bool crLf)
{
    const QString lines = crLf ? withCrLf(text) : text;
    if (encoding == encodingUtf16Le)
        return {encodeUtf16(lines, true), encoding};
    if (encoding == encodingUtf16Be)
        return {encodeUtf16(lines, false), encoding};
    if (encoding == encodingUtf8Bom)
        return {QByteArray("\xEF\xBB\xBF") + encodeUtf8(lines), encoding};
    // A Latin-1 document that gained a character above U+00FF reaches the last line and comes back
    // labelled UTF-8. So does any encoding name not matched here.
    if (encoding == encodingLatin1 && fitsLatin1(lines))
        return {lines.toLatin1(), encoding};
    return {encodeUtf8(lines), encodingUtf8};
}

QStringList TextEncodingService::encodings()
{
    return {encodingUtf8, encodingUtf8Bom, encodingUtf16Le, encodingUtf16Be, encodingLatin1};
}

} // namespace quilvane
