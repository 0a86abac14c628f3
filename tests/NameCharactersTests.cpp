#include "NameCharacters.h"

#include <gtest/gtest.h>

// A typed or pasted text as a name keeps it: breaks become blanks, marked letters their plain
// letters, and only what has no plain form is dropped.
TEST (NameCharacters, KeepWordsApartAndLettersWithoutTheirMarks)
{
    const struct { const char* typed; const char* kept; } table[] {
        { u8"Grüße aus Köln\nÄrger über Öl 12", "Grusse aus Koln Arger uber Ol 12" },
        { "Bass\r\nLead\rPad\tKeys", "Bass Lead Pad Keys" },                       // a Windows break is one blank
        { u8"A\u00A0B\u2028C\u2029D\vE\fF", "A B C D E F" },                    // no-break space, separators
        { u8"Çà Ñoño Øre Åse Æther Œuvre", "Ca Nono Ore Ase AEther OEuvre" },
        { u8"Łódź Škoda Ħaż ĳs ſit ẞ Þór", "Lodz Skoda Haz ijs sit SS Thor" },
        { u8"ÀÁÂÃÄÅ àáâãäå ÿ ž", "AAAAAA aaaaaa y z" },
        { u8"a\u0308o\u0301", "ao" },                                            // marks that follow their letter
        { u8"5 × 3 ÷ 2 € — ♪ 音 🎹", "5  3  2     " },                            // no plain form: dropped
        { "!~ plain ASCII 0-9", "!~ plain ASCII 0-9" },
        { "\x01\x1f\x7f", "" },
    };
    for (const auto& row : table)
        EXPECT_EQ (NameCharacters::plain (juce::String::fromUTF8 (row.typed)), juce::String (row.kept)) << row.typed;
}
