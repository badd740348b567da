#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace quilvane {

// The output of a conversion, written through a cursor. The string is kept longer than what has
// been written, so a word asks for room once for all its code units instead of each append
// checking capacity; text() cuts it to what was written.
class CodeUnitWriter {
public:
    explicit CodeUnitWriter(std::size_t expectedUnits)
    {
        m_text.resize(std::max<std::size_t>(expectedUnits, 16));
    }

    // The cursor, with room for at least `units` code units after it.
    char16_t *room(std::size_t units)
    {
        if (m_text.size() - m_written < units)
            m_text.resize(std::max(m_text.size() * 2, m_written + units));
        return m_text.data() + m_written;
    }

    // Moves the cursor to `end`, which lies within the room last asked for.
    void advanceTo(const char16_t *end)
    {
        m_written = static_cast<std::size_t>(end - m_text.data());
    }

    void put(char16_t c)
    {
        *room(1) = c;
        ++m_written;
    }

    std::u16string text() &&
    {
        m_text.resize(m_written);
        return std::move(m_text);
    }

private:
    std::u16string m_text;
    std::size_t m_written = 0;
};

} // namespace quilvane
