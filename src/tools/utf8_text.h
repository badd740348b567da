#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quilvane::tools {

// UTF-8 decoding that accepts only well-formed sequences: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence. A leading byte-order mark is
// skipped.
struct Utf8DecodeResult {
    std::u16string text;                    // up to the first invalid sequence
    std::optional<std::size_t> errorOffset; // of the first byte of the first invalid sequence
};

Utf8DecodeResult decodeUtf8(std::string_view bytes);

// UTF-8 without a byte-order mark. A surrogate without its partner cannot come from valid input;
// it is written as U+FFFD so that the output stays valid UTF-8.
std::string encodeUtf8(std::u16string_view text);

} // namespace quilvane::tools
