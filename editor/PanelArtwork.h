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

constexpr int numSectionTitles = 12;

// Section title 1..12 in the order of the Edit page's panel graphics.
SvgData getSectionTitleSvg (int titleNumber);
SvgData getLogoSvg();

// Every embedded panel SVG by resource name.
std::vector<std::pair<juce::String, SvgData>> getAllPanelSvgs();
} // namespace PanelArtwork
