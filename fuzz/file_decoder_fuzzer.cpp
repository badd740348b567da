// The file decoder: every byte string gives a text and an encoding name that agree with the
// bytes, and the text encoded back in that encoding gives the same bytes (only a trailing odd
// byte of UTF-16 is dropped), so saving an unchanged file never changes it.
#include "fuzz_check.h"

#include "models/document.h"
#include "services/text_encoding_service.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quilvane;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedContent decoded = TextEncodingService::decode(bytes);
    const QString &encoding = decoded.encoding;
    const bool utf16 = encoding == encodingUtf16Le || encoding == encodingUtf16Be;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        FUZZ_CHECK(encoding == encodingUtf8Bom);
    else if (bytes.startsWith("\xFF\xFE"))
        FUZZ_CHECK(encoding == encodingUtf16Le);
    else if (bytes.startsWith("\xFE\xFF"))
        FUZZ_CHECK(encoding == encodingUtf16Be);
    else
        FUZZ_CHECK(encoding == encodingUtf8 || encoding == encodingLatin1);
    if (encoding == encodingLatin1)
        FUZZ_CHECK(QString::fromUtf8(bytes).toUtf8() != bytes); // it was not UTF-8
    if (utf16 || encoding == encodingLatin1)
        FUZZ_CHECK(decoded.firstInvalidOffset == -1); // every byte means something there
    else
        FUZZ_CHECK(decoded.firstInvalidOffset < bytes.size());

    const EncodedText encoded =
        TextEncodingService::encode(decoded.text, encoding, decoded.usesCrLf);
    FUZZ_CHECK(encoded.encoding == encoding);
    const qsizetype kept = utf16 ? bytes.size() - (bytes.size() % 2) : bytes.size();
    FUZZ_CHECK(encoded.bytes == bytes.first(kept));
    return 0;
}
