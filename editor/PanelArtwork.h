#pragma once

#include <JuceHeader.h>

#include <memory>
#include <vector>

// The panel's embedded SVG artwork (panelIcons/): select-button and toggle image sets, the
// section titles and the logo.
namespace PanelArtwork
{
enum class ButtonState { normal, over, down };

struct SvgData
{
    const char* data = nullptr;
    int size = 0;
};

// The SVG of one image of a set ("level" + over -> level_over.svg), or empty when missing.
SvgData getButtonSvg (const char* imageSet, ButtonState state);

// A drawable built from an image, or nothing when it is missing or does not parse.
std::unique_ptr<juce::Drawable> createButtonImage (const char* imageSet, ButtonState state);

// The drawing that stands in for an image that cannot be built.
std::unique_ptr<juce::Drawable> createMissingImage (const juce::String& text);

// The word a button of a set shows, written by the button itself so that it reads at every
// window size, and where its picture leaves room for it.
enum class WordPlace
{
    none,           // the picture says it all
    besidePicture,  // a bar-shaped cap with its drawing at the left, the word to the right
    abovePicture,   // a preset cap: the word above the number
};

struct ButtonWord
{
    juce::String text;
    WordPlace place = WordPlace::none;
    // The word of the same row of buttons that needs the most room: a row shows its drawings
    // only where every one of its words fits beside them, so that its buttons look alike.
    juce::String widestInRow;
};

ButtonWord getButtonWord (const char* imageSet);

// The bar-shaped cap without a drawing, for a worded button that has room for its word alone.
constexpr const char* plainCapSet = "plain_cap";

// The room a picture leaves its word, within the picture's drawn bounds (same units).
juce::Rectangle<float> wordRoom (WordPlace place, juce::Rectangle<float> picture);

// The colour the artwork draws its content in, by state (the word takes the same).
juce::Colour inkOf (ButtonState state);

constexpr int numSectionTitles = 12;

// Section title 1..12 in the order of the Edit page's panel graphics.
SvgData getSectionTitleSvg (int titleNumber);
SvgData getLogoSvg();

// Every embedded panel SVG by resource name.
std::vector<std::pair<juce::String, SvgData>> getAllPanelSvgs();
} // namespace PanelArtwork
