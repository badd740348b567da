#pragma once

#include "support/deterministic_random.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace quilvane::bench {

// Running Mongolian text of at least `bytes` UTF-8 bytes drawn from a vocabulary of 5000 words
// with Zipf frequencies (as real text repeats words), some with suffixes after U+202F, a line
// feed every few dozen words.
inline QString runningText(int bytes)
{
    Random random(20261215);
    std::vector<QString> vocabulary;
    for (int i = 0; i < 5000; ++i) {
        QString word;
        const int letters = random.between(2, 9);
        for (int j = 0; j < letters; ++j)
            word += QChar(char16_t(0x1820 + random.between(0, 0x22)));
        if (random.between(1, 5) == 1)
            word += QChar(0x202F) + QString::fromUtf8("ᠤᠨ");
        vocabulary.push_back(word);
    }
    std::vector<double> cumulative;
    double sum = 0.0;
    for (int i = 1; i <= int(vocabulary.size()); ++i)
        cumulative.push_back(sum += 1.0 / i);
    QString text;
    int utf8 = 0;
    int untilLineFeed = random.between(20, 60);
    while (utf8 < bytes) {
        const double pick = sum * (random.next() / 4294967296.0);
        const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), pick);
        QString word =
            vocabulary[std::min<std::size_t>(found - cumulative.begin(), vocabulary.size() - 1)];
        word += --untilLineFeed == 0 ? u'\n' : u' ';
        if (untilLineFeed == 0)
            untilLineFeed = random.between(20, 60);
        utf8 += int(word.toUtf8().size());
        text += word;
    }
    return text;
}

} // namespace quilvane::bench
