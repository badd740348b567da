// The command-line tools' UTF-8 reading and writing: decoding accepts exactly the well-formed
// UTF-8 that Qt's strict decoder accepts and gives the same text, reports the first bad
// sequence where the valid prefix ends, and encoding any code units gives valid UTF-8 that
// decodes back to them (a lone surrogate as U+FFFD).
#include "fuzz_check.h"

#include "tools/utf8_text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::optional<std::u16string> decodeStrictlyWithQt(std::string_view bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text.toStdU16String();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quilvane::tools;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t mark = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const Utf8DecodeResult decoded = decodeUtf8(bytes);
    const std::optional<std::u16string> reference = decodeStrictlyWithQt(bytes.substr(mark));
    FUZZ_CHECK(decoded.errorOffset.has_value() == !reference.has_value());
    if (!decoded.errorOffset) {
        FUZZ_CHECK(decoded.text == *reference);
        FUZZ_CHECK(encodeUtf8(decoded.text) == bytes.substr(mark));
    } else {
        // Everything before the offset is valid and decodes to the text given so far.
        const std::size_t offset = *decoded.errorOffset;
        FUZZ_CHECK(offset >= mark && offset < size);
        const std::optional<std::u16string> prefix =
            decodeStrictlyWithQt(bytes.substr(mark, offset - mark));
        FUZZ_CHECK(prefix && *prefix == decoded.text);
    }

    // The same bytes as UTF-16 code units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::u16string expected;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            expected += c;
            expected += units[++i];
        } else {
            expected += c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : c;
        }
    }
    if (expected.starts_with(u'\uFEFF'))
        expected.erase(0, 1); // read back as a byte-order mark
    const Utf8DecodeResult back = decodeUtf8(encodeUtf8(units));
    FUZZ_CHECK(!back.errorOffset);
    FUZZ_CHECK(back.text == expected);
    return 0;
}
