#pragma once

#include "support/deterministic_random.h"

#include <QString>

#include <cstdint>

namespace quilvane::bench {

// Synthetic Mongolian running text of at least `bytes` UTF-8 bytes: words of 2 to 10 letters,
// suffixes after U+202F, punctuation, a line feed every few dozen words, and now and then a Latin
// word or a CJK character.
inline QString syntheticText(int bytes, std::uint64_t seed = 20261215)
{
    static const char16_t *const suffixes[] = {u"ᠤᠨ", u"ᠢᠨ", u"ᠳᠤ", u"ᠶᠢ", u"ᠲᠠᠢ", u"ᠡᠴᠡ", u"ᠪᠠᠷ"};
    static const char *const latin[] = {"Unicode", "Qt", "PDF", "UTF-8", "Windows", "2026"};
    static const char16_t cjk[] = u"中文字国人大学生日本";
    Random random(seed);
    QString text;
    int utf8Size = 0;
    int wordsUntilLineFeed = random.between(20, 60);
    while (utf8Size < bytes) {
        QString word;
        if (random.chance(1)) {
            word = QString::fromLatin1(latin[random.between(0, 5)]);
        } else if (random.chance(1)) {
            word = QChar(cjk[random.between(0, 9)]);
        } else {
            const int letters = random.between(2, 10);
            for (int i = 0; i < letters; ++i)
                word += QChar(char16_t(0x1820 + random.between(0, 0x22))); // ᠠ..ᠢ basic letters
            if (random.chance(20))
                word += QChar(0x202F) + QString::fromUtf16(suffixes[random.between(0, 6)]);
            if (random.chance(8))
                word += QChar(random.chance(50) ? 0x1802 : 0x1803); // ᠂ ᠃
        }
        const bool lineFeed = --wordsUntilLineFeed == 0;
        if (lineFeed)
            wordsUntilLineFeed = random.between(20, 60);
        word += lineFeed ? u'\n' : u' ';
        utf8Size += word.toUtf8().size();
        text += word;
    }
    return text;
}

} // namespace quilvane::bench
