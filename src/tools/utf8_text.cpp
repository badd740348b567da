/*
 * Converts text between UTF-8 bytes and UTF-16 code units. decodeUtf8 reads one sequence at a
 * time: the lead byte sets the length and the bits it keeps, the second byte's range is narrowed
 * for some leads, and each code point becomes one or two UTF-16 units. It stops at the first bad
 * sequence, recording where that sequence began, and keeps the text decoded before it. encodeUtf8
 * joins surrogate pairs back into code points and writes each one as one to four bytes.
 */
#include "tools/utf8_text.h"

namespace quilvane::tools {

Utf8DecodeResult decodeUtf8(std::string_view bytes)
{
    Utf8DecodeResult result;
    // Each byte gives at most one UTF-16 unit (a four-byte sequence gives two), so this reserve is
    // enough.
    result.text.reserve(bytes.size());
    std::size_t pos = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    while (pos < bytes.size()) {
        const unsigned char lead = byteAt(pos);
        if (lead < 0x80) {
            result.text += static_cast<char16_t>(lead);
            ++pos;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        unsigned char low = 0x80; // allowed range of the second byte
        unsigned char high = 0xBF;
        // Leads 0xC0 and 0xC1 are left out because they could only give overlong two-byte forms of
        // ASCII; stray trail bytes (0x80-0xBF) and 0xF5 and above reach the final else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // overlong below
            else if (lead == 0xED)
                high = 0x9F; // surrogates above
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90; // overlong below
            else if (lead == 0xF4)
                high = 0x8F; // beyond U+10FFFF above
        } else {
            result.errorOffset = pos;
            return result;
        }
        // A sequence cut off by the end of the input counts as invalid at its lead byte.
        if (pos + length > bytes.size()) {
            result.errorOffset = pos;
            return result;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char trail = byteAt(pos + k);
            // Only the second byte has a narrowed range. For example, E0 9F BF is rejected
            // (overlong), while E0 A0 80 is accepted as U+0800.
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (trail < min || trail > max) {
                result.errorOffset = pos;
                return result;
            }
            // Each trail byte adds six bits: C3 A9 starts from 0x03 and gives (0x03 << 6) | 0x29 =
            // 0xE9.
            value = (value << 6) | (trail & 0x3F);
        }
        // For example, U+1F600 minus 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D, and
        // its lower ten bits, 0x200, give DE00.
        if (value >= 0x10000) {
            value -= 0x10000;
            result.text += static_cast<char16_t>(0xD800 + (value >> 10));
            result.text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            result.text += static_cast<char16_t>(value);
        }
        pos += length;
    }
    return result;
}

std::string encodeUtf8(std::u16string_view text)
{
    std::string bytes;
    // A unit inside the BMP needs at most three bytes, and a surrogate pair needs four bytes for
    // two units, so three per unit is enough.
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A pair forms only from a high surrogate directly followed by a low one; the low unit is
        // then consumed by ++i.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // A joined pair is at most U+10FFFF, so this lead byte is at most 0xF4.
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

} // namespace quilvane::tools
