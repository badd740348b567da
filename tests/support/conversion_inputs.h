#pragma once

// Inputs for checking and timing the conversions, shared by the conversion tests and the
// conversion benchmark: a seeded generator that gives the same sequence with every standard
// library, UTF-8 decoding for the corpus files, and where the corpus is.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace quilvane::conversion_inputs {

// A small, fully specified generator (a 64-bit linear congruential one).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t below(std::uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((m_state >> 33) % bound);
    }
    bool chance(std::uint32_t percent) { return below(100) < percent; }
    char16_t between(char16_t first, char16_t last)
    {
        return static_cast<char16_t>(first + below(static_cast<std::uint32_t>(last - first + 1)));
    }

private:
    std::uint64_t m_state;
};

// UTF-16 of UTF-8 text, which is taken to be well formed (the corpus files are).
inline std::u16string utf16FromUtf8(std::string_view bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < bytes.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
    }
    return text;
}

// The corpus folder: QUILVANE_CORPUS_DIR from the environment, else the one the build names.
inline std::filesystem::path corpusDir()
{
    if (const char *dir = std::getenv("QUILVANE_CORPUS_DIR"))
        return dir;
#ifdef QUILVANE_CORPUS_DIR
    return QUILVANE_CORPUS_DIR;
#else
    return {};
#endif
}

} // namespace quilvane::conversion_inputs
