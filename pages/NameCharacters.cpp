#include "NameCharacters.h"

namespace NameCharacters
{
namespace
{
// The plain letter of each character from U+00C0 to U+017F, sixteen to a line; '*' marks one
// that becomes two letters (below), '-' one that is no letter.
constexpr const char* plainLetters[] {
    "AAAAAA*CEEEEIIII", // U+00C0
    "DNOOOOO-OUUUUY**", // U+00D0
    "aaaaaa*ceeeeiiii", // U+00E0
    "dnooooo-ouuuuy*y", // U+00F0
    "AaAaAaCcCcCcCcDd", // U+0100
    "DdEeEeEeEeEeGgGg", // U+0110
    "GgGgHhHhIiIiIiIi", // U+0120
    "Ii**JjKkkLlLlLlL", // U+0130
    "lLlNnNnNnnNnOoOo", // U+0140
    "Oo**RrRrRrSsSsSs", // U+0150
    "SsTtTtTtUuUuUuUu", // U+0160
    "UuUuWwYyYZzZzZzs", // U+0170
};
constexpr juce::juce_wchar firstMarked = 0xC0, lastMarked = 0x17F;

const char* twoLetters (juce::juce_wchar c)
{
    switch (c)
    {
        case 0xC6:  return "AE";
        case 0xDE:  return "Th";
        case 0xDF:  return "ss";
        case 0xE6:  return "ae";
        case 0xFE:  return "th";
        case 0x132: return "IJ";
        case 0x133: return "ij";
        case 0x152: return "OE";
        case 0x153: return "oe";
        case 0x1E9E: return "SS";
        default:    return "";
    }
}

bool breaksOrSpaces (juce::juce_wchar c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'
        || c == 0xA0 || c == 0x2028 || c == 0x2029; // no-break space, line and paragraph separators
}
} // namespace

juce::String plain (const juce::String& typed)
{
    juce::String out;
    out.preallocateBytes (typed.getNumBytesAsUTF8());
    for (auto p = typed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 32 && c <= 126)
        {
            out += juce::String::charToString (c);
        }
        else if (breaksOrSpaces (c))
        {
            // A Windows line break is one break, not two.
            if (c == '\r' && *p == '\n')
                ++p;
            out += " ";
        }
        else if (c >= firstMarked && c <= lastMarked)
        {
            const char letter = plainLetters[(c - firstMarked) / 16][(c - firstMarked) % 16];
            if (letter == '*')
                out += twoLetters (c);
            else if (letter != '-')
                out += juce::String::charToString ((juce::juce_wchar) letter);
        }
        else
        {
            // The capital sharp s; anything else has no plain form and is dropped.
            out += twoLetters (c);
        }
    }
    return out;
}
} // namespace NameCharacters
