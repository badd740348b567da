/*
 * Table-driven checks of TextEncodingService's two static calls. decode picks an encoding from a
 * byte-order mark, or from whether the bytes are valid UTF-8, and reports where the first bad byte
 * sits. encode writes text back in a named encoding. One test pins decoding case by case, one
 * decodes and re-encodes and demands the very same bytes, and one encodes edited text, where the
 * encoding written may differ from the one asked for.
 */
#include "services/text_encoding_service.h"

#include "models/document.h"
#include "services/file_service_fakes.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// A text of the given UTF-16 code units; lone surrogates cannot be written as literals.
QString units(std::initializer_list<char16_t> codeUnits)
{
    return QString(reinterpret_cast<const QChar *>(codeUnits.begin()), qsizetype(codeUnits.size()));
}

// Each case gives the bytes, the text and encoding label decode must return, and the offset of the
// first invalid byte. That offset counts from the start of the file with any mark included: in the
// mark-then-bad-bytes case, the 3-byte mark and one 3-byte letter put the bad byte at offset 6. A
// bad byte is kept in the text as 0xDC00 plus its value, so 0xFF becomes 0xDCFF, and each byte of
// a cut-off sequence is kept the same way.
TEST(TextEncodingServiceTest, DecodesEveryEncodingByItsMark)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        QString encoding;
        // Stays -1, meaning no invalid byte, for every case that leaves it out.
        qsizetype firstInvalidOffset = -1;
    } cases[] = {
        {"utf8 mark",
         "\xEF\xBB\xBF"
         "A",
         u"A"_qs, encodingUtf8Bom},
        {"utf16 le",
         QByteArray("\xFF\xFE"
                    "A\0",
                    4),
         u"A"_qs, encodingUtf16Le},
        {"utf16 be", QByteArray("\xFE\xFF\0A", 4), u"A"_qs, encodingUtf16Be},
        {"plain ascii", "A", u"A"_qs, encodingUtf8},
        {"utf8 without mark", "\xC3\xA9", u"\u00E9"_qs, encodingUtf8},
        {"latin1 fallback", "\xE9", u"\u00E9"_qs, encodingLatin1},
        {"empty file", "", QString(), encodingUtf8},
        {"le odd trailing byte dropped",
         QByteArray("\xFF\xFE"
                    "A\0B",
                    5),
         u"A"_qs, encodingUtf16Le},
        {"be odd trailing byte dropped", QByteArray("\xFE\xFF\0AB", 5), u"A"_qs, encodingUtf16Be},
        {"be mark alone", "\xFE\xFF", QString(), encodingUtf16Be},
        {"le mark alone", "\xFF\xFE", QString(), encodingUtf16Le},
        {"unpaired surrogate kept", QByteArray("\xFF\xFE\x00\xD8", 4),
         QString(QChar(char16_t(0xD800))), encodingUtf16Le},
        {"second utf8 mark is text",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "A",
         u"\uFEFFA"_qs, encodingUtf8Bom},
        {"half a mark is latin1", "\xEF\xBB", u"\u00EF\u00BB"_qs, encodingLatin1},
        {"utf16 without mark", QByteArray("A\0", 2), QStringView(u"A\0", 2).toString(),
         encodingUtf8},
        {"overlong utf8 is latin1", "\xC0\x80", u"\u00C0\u0080"_qs, encodingLatin1},
        // One bad byte in Mongolian UTF-8 keeps the file UTF-8; the byte is held apart.
        {"bad byte in utf8", "\xE1\xA0\xA0\xFF\xE1\xA0\xA1", units({0x1820, 0xDCFF, 0x1821}),
         encodingUtf8, 3},
        {"bad bytes after utf8 mark", "\xEF\xBB\xBF\xE1\xA0\xA0\xC3(",
         units({0x1820, 0xDCC3, u'('}), encodingUtf8Bom, 6},
        {"truncated letter at the end", "\xE1\xA0\xA0\xE1\xA0", units({0x1820, 0xDCE1, 0xDCA0}),
         encodingUtf8, 3},
        // A U+FEFF right after a bad byte is a character of the text, not a mark to drop.
        {"zero-width no-break space after a bad byte", "\xE1\xA0\xA0\xFF\xEF\xBB\xBF\xE1\xA0\xA1",
         units({0x1820, 0xDCFF, 0xFEFF, 0x1821}), encodingUtf8, 3},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        const DecodedContent decoded = TextEncodingService::decode(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.firstInvalidOffset, c.firstInvalidOffset);
    }
}

// Decoding and then encoding with the detected encoding and line-end flag must reproduce the input
// exactly, including bytes held apart as invalid UTF-8 and an unpaired UTF-16 surrogate.
TEST(TextEncodingServiceTest, AnUnchangedTextIsEncodedBackToTheSameBytes)
{
    const struct {
        const char *name;
        QByteArray bytes;
        bool usesCrLf;
    } cases[] = {
        {"utf16 le with mark", QByteArray("\xFF\xFE\x20\x18\x0D\x00\x0A\x00\x21\x18", 10), true},
        {"utf16 be with mark", QByteArray("\xFE\xFF\x18\x20\x00\x0A\x18\x21", 8), false},
        {"utf16 unpaired surrogate",
         QByteArray("\xFF\xFE\x00\xD8"
                    "A\0",
                    6),
         false},
        {"utf8 with mark", "\xEF\xBB\xBF\xE1\xA0\xA0\r\n\xE1\xA0\xA1\r\n", true},
        {"latin1", "caf\xE9\nna\xEFve", false},
        {"utf8 with bad bytes", "\xE1\xA0\xA0\xFF\xFE\xED\xA0\x80 \xE1\xA0", false},
        {"mixed line ends stay mixed", "a\r\nb\nc", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedContent decoded = TextEncodingService::decode(c.bytes);
        // Only files whose line ends are all CRLF report it. The mixed case reports false and
        // still comes back byte for byte, so encoding with the flag off leaves a CR already in the
        // text as it is.
        EXPECT_EQ(decoded.usesCrLf, c.usesCrLf);
        const EncodedText encoded =
            TextEncodingService::encode(decoded.text, decoded.encoding, decoded.usesCrLf);
        EXPECT_EQ(encoded.bytes, c.bytes);
        EXPECT_EQ(encoded.encoding, decoded.encoding);
    }
}

TEST(TextEncodingServiceTest, AnEditedTextIsEncodedInItsEncoding)
{
    const struct {
        const char *name;
        QString text;
        QString encoding;
        bool crLf;
        QByteArray bytes;
        // The label encode reports, which can differ from the one asked for: text that does not
        // fit Latin-1 is written as UTF-8 and labelled so.
        QString encodingWritten;
    } cases[] = {
        {"utf16 le", u"\u1820"_qs, encodingUtf16Le, false, "\xFF\xFE\x20\x18", encodingUtf16Le},
        {"utf16 be", u"\u1820"_qs, encodingUtf16Be, false, "\xFE\xFF\x18\x20", encodingUtf16Be},
        {"utf8 mark", u"a"_qs, encodingUtf8Bom, false,
         "\xEF\xBB\xBF"
         "a",
         encodingUtf8Bom},
        {"new lines get cr", u"a\nb\r\n"_qs, encodingUtf8, true, "a\r\nb\r\n", encodingUtf8},
        {"latin1 that fits", u"\u00E9"_qs, encodingLatin1, false, "\xE9", encodingLatin1},
        {"latin1 overflow is utf8", u"\u00E9\u1820"_qs, encodingLatin1, false,
         "\xC3\xA9\xE1\xA0\xA0", encodingUtf8},
        {"lone surrogate in utf8", units({u'a', 0xD800}), encodingUtf8, false, "a\xEF\xBF\xBD",
         encodingUtf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With crLf set, a bare LF gains a CR but an existing CRLF is not doubled, as the
        // new-lines case shows. A lone surrogate in UTF-8 text is written as three substitute
        // bytes rather than dropped.
        const EncodedText encoded = TextEncodingService::encode(c.text, c.encoding, c.crLf);
        EXPECT_EQ(encoded.bytes, c.bytes);
        EXPECT_EQ(encoded.encoding, c.encodingWritten);
    }
}

} // namespace
} // namespace quilvane
