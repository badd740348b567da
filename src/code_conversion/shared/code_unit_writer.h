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
        m_cursor = m_text.data();
        m_limit = m_cursor + m_text.size();
    }

    // The cursor, with room for at least `units` code units after it.
    char16_t *room(std::size_t units)
    {
        if (static_cast<std::size_t>(m_limit - m_cursor) < units)
            grow(units);
        return m_cursor;
    }

    // Moves the cursor to `end`, which lies within the room last asked for.
    void advanceTo(char16_t *end) { m_cursor = end; }

    void put(char16_t c)
    {
        *room(1) = c;
        ++m_cursor;
    }

    std::u16string text() &&
    {
        m_text.resize(written());
        return std::move(m_text);
    }

private:
    std::size_t written() const { return static_cast<std::size_t>(m_cursor - m_text.data()); }

    void grow(std::size_t units)
    {
        const std::size_t at = written();
        m_text.resize(std::max(m_text.size() * 2, at + units));
        m_cursor = m_text.data() + at;
        m_limit = m_text.data() + m_text.size();
    }

    std::u16string m_text;
    // The cursor and the end of the string, kept as pointers so that asking for room and moving
    // the cursor, once or twice for every word, read no more than these two.
    char16_t *m_cursor = nullptr;
    char16_t *m_limit = nullptr;
};

} // namespace quilvane
