// The file decoder: every byte string gives a text and an encoding name that agree with the
// bytes, or fails only where a UTF-8 mark is followed by invalid UTF-8.
#include "fuzz_check.h"

#include "models/document.h"
#include "services/file_service.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quilvane;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<DecodedContent> decoded = FileService::decodeBytes(bytes, &error);
    const bool utf8Mark = bytes.startsWith("\xEF\xBB\xBF");
    if (!decoded) {
        FUZZ_CHECK(utf8Mark && !error.isEmpty());
        return 0;
    }
    const QString &text = decoded->text;
    const QString &encoding = decoded->encoding;
    if (utf8Mark) {
        FUZZ_CHECK(encoding == encodingUtf8Bom);
        FUZZ_CHECK(text.toUtf8() == bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        FUZZ_CHECK(encoding == (little ? encodingUtf16Le : encodingUtf16Be));
        FUZZ_CHECK(text.size() == (bytes.size() - 2) / 2);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
            FUZZ_CHECK(text[i].unicode() == (little ? first | (second << 8) : (first << 8) | second));
        }
    } else if (encoding == encodingUtf8) {
        FUZZ_CHECK(text.toUtf8() == bytes);
    } else {
        FUZZ_CHECK(encoding == encodingLatin1);
        FUZZ_CHECK(text == QString::fromLatin1(bytes));
        FUZZ_CHECK(QString::fromUtf8(bytes).toUtf8() != bytes); // it was not UTF-8
    }
    return 0;
}
