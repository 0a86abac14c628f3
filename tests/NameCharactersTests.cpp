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

// Every marked letter from U+00C0 to U+017F, line by line as the table holds them, each to its
// plain letters ("_": dropped). One wrong entry turns a name into another word.
TEST (NameCharacters, EveryMarkedLetterBecomesItsPlainLetters)
{
    const struct { const char* letters; const char* plain; } lines[] {
        { u8"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ", "A A A A A A AE C E E E E I I I I" },
        { u8"ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß", "D N O O O O O _ O U U U U Y Th ss" },
        { u8"àáâãäåæçèéêëìíîï", "a a a a a a ae c e e e e i i i i" },
        { u8"ðñòóôõö÷øùúûüýþÿ", "d n o o o o o _ o u u u u y th y" },
        { u8"ĀāĂăĄąĆćĈĉĊċČčĎď", "A a A a A a C c C c C c C c D d" },
        { u8"ĐđĒēĔĕĖėĘęĚěĜĝĞğ", "D d E e E e E e E e E e G g G g" },
        { u8"ĠġĢģĤĥĦħĨĩĪīĬĭĮį", "G g G g H h H h I i I i I i I i" },
        { u8"İıĲĳĴĵĶķĸĹĺĻļĽľĿ", "I i IJ ij J j K k k L l L l L l L" },
        { u8"ŀŁłŃńŅņŇňŉŊŋŌōŎŏ", "l L l N n N n N n n N n O o O o" },
        { u8"ŐőŒœŔŕŖŗŘřŚśŜŝŞş", "O o OE oe R r R r R r S s S s S s" },
        { u8"ŠšŢţŤťŦŧŨũŪūŬŭŮů", "S s T t T t T t U u U u U u U u" },
        { u8"ŰűŲųŴŵŶŷŸŹźŻżŽžſ", "U u U u W w Y y Y Z z Z z Z z s" },
    };
    for (const auto& line : lines)
    {
        const auto letters = juce::String::fromUTF8 (line.letters);
        const auto plain = juce::StringArray::fromTokens (line.plain, " ", "");
        ASSERT_EQ (letters.length(), 16) << line.plain;
        ASSERT_EQ (plain.size(), 16) << line.plain;
        for (int i = 0; i < 16; ++i)
        {
            const auto letter = letters.substring (i, i + 1);
            const auto expected = plain[i] == "_" ? juce::String() : plain[i];
            EXPECT_EQ (NameCharacters::plain (letter), expected)
                << letter << " (U+" << juce::String::toHexString ((int) letter[0]).toUpperCase() << ")";
        }
    }
    EXPECT_EQ (NameCharacters::plain (juce::String::fromUTF8 (u8"Noël Citroën")), juce::String ("Noel Citroen"));
}
