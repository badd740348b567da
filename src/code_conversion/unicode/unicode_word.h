#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quilvane {

// One Unicode Mongolian word (letters, BIRGA, NIRUGU, MVS and variation selectors) and the
// state of its conversion to Menksoft glyph codes. The word is walked from its last character to
// its first, so that each letter knows the glyph chosen for the letter below it and the vowel
// harmony met so far. Made for one word and converted once; it refers to the caller's word,
// which must outlive it.
class UnicodeWord {
public:
    explicit UnicodeWord(std::u16string_view word);

    // The glyph codes of the word in text order; empty when the word has no character other
    // than FVS1-FVS4.
    std::u16string convertToMenksoftCode();
    // Appends the same codes to `out`, which keeps what it held before.
    void appendMenksoftCode(std::u16string &out);
    // Writes the same codes at `out`, which has room for as many code units as the word has,
    // and returns the end of what was written.
    char16_t *writeMenksoftCode(char16_t *out);

private:
    // The shape at the top of the glyph chosen for the character below, which the letter above
    // has to join.
    enum class Shape { round, stem, tooth };

    inline void convertCharacter(char16_t c);
    char16_t charAbove() const;

    void push(char16_t code);
    void push(char16_t code, Shape shape);
    char16_t lastCollected() const;

    void handleA();
    void handleE();
    void handleI();
    void handleO();
    void handleU();
    void handleOeUe(char16_t letter);
    void handleEE();
    void handleNA();
    void handleANG();
    void handleBGroup(char16_t letter);
    void handleQA();
    void handleGA();
    void handleMaLa(char16_t letter);
    void handleSA();
    void handleSHA();
    void handleTA();
    void handleDA();
    void handleJA();
    void handleYA();
    void handleRA();
    void handleWA();
    void handleLHA();
    void handlePlainConsonant(char16_t letter);
    void handleBirga();
    void handleMvs();
    void handleNirugu();

    Gender genderAtIndex();
    char16_t chooseGaByGender();
    char16_t nmlChoice() const;
    void adjustMaLaAfterRoundedGa();
    bool contextCallsForDoubleToothI() const;

    std::u16string_view m_inputWord;
    std::ptrdiff_t m_length;
    std::ptrdiff_t m_firstIndex = -1; // first character that is not FVS1-FVS4, -1 when none
    std::ptrdiff_t m_lastIndex = -1;  // last such character

    // State of the walk, for the character at m_index.
    std::ptrdiff_t m_index = 0;
    Location m_location = Location::isol;
    char16_t m_fvs = 0;   // the variation selector after the character, or 0
    char16_t m_above = 0; // the character before it, skipping one FVS; 0 at the start
    char16_t m_below = 0; // the next character after it that is not an FVS; 0 at the end
    Shape m_glyphShapeBelow = Shape::stem;
    Gender m_gender = Gender::neuter;
    // The codes collected so far stand in [m_next, m_end), in text order; the walk writes the
    // next one before them.
    char16_t *m_next = nullptr;
    char16_t *m_end = nullptr;
    // Last harmony scan: from m_harmonyScanFrom (-1 before the first) it found the vowel at
    // m_harmonyVowel (-1 when none).
    std::ptrdiff_t m_harmonyScanFrom = -1;
    std::ptrdiff_t m_harmonyVowel = -1;
};

} // namespace quilvane
