/*
 * Finds the panel's SVG artwork among the embedded binary resources by name. Each name is built
 * from an image set plus a state suffix, from a zero-padded section number, or is the logo's fixed
 * name. Every lookup returns an SvgData pointing into the resource data, with null data and zero
 * size when the name is absent. createButtonImage parses that data into a drawable, and
 * createMissingImage gives a text drawing for images that cannot be built. The word table,
 * wordRoom and inkOf tell a button which word it writes, where its picture leaves room for it, and
 * in which colour.
 */
#include "PanelArtwork.h"

#include "BinaryData.h"

#include <map>

namespace PanelArtwork
{
namespace
{
SvgData named (const juce::String& resourceName)
{
    // The lookup writes the size; an unknown name returns null data, which becomes an empty
    // SvgData, so callers need test only data.
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr ? SvgData { data, size } : SvgData {};
}

// The suffix joins the set name, so "level" with over looks up "level_over_svg"; the trailing
// empty string covers a value outside the enum.
const char* suffixOf (ButtonState state) noexcept
{
    switch (state)
    {
        case ButtonState::normal: return "_normal_svg";
        case ButtonState::over:   return "_over_svg";
        case ButtonState::down:   return "_down_svg";
    }
    return "";
}
} // namespace

SvgData getButtonSvg (const char* imageSet, ButtonState state)
{
    // A null set gives an empty SvgData instead of building a name from a null pointer.
    if (imageSet == nullptr)
        return {};
    return named (juce::String (imageSet) + suffixOf (state));
}

std::unique_ptr<juce::Drawable> createButtonImage (const char* imageSet, ButtonState state)
{
    const auto svg = getButtonSvg (imageSet, state);
    // A missing resource gives no drawable; the parse can also return null when the data is not a
    // valid image.
    if (svg.data == nullptr)
        return {};
    return juce::Drawable::createFromImageData (svg.data, (size_t) svg.size);
}

std::unique_ptr<juce::Drawable> createMissingImage (const juce::String& text)
{
    auto missing = std::make_unique<juce::DrawableText>();
    missing->setText (text);
    missing->setColour (juce::Colours::black);
    missing->setFont (juce::Font (12.0f), true);
    missing->setJustification (juce::Justification::centred);
    // The text is laid out in an 80 by 20 box at the origin, which sets the drawable's own bounds.
    missing->setBoundingBox (juce::Parallelogram<float> ({ 0.0f, 0.0f, 80.0f, 20.0f }));
    return missing;
}

ButtonWord getButtonWord (const char* imageSet)
{
    // Built once, on the first call. Each row's buttons share one widestInRow word, such as
    // "RELEASE" for the envelope row, so the row's words can be fitted alike.
    static const std::map<juce::String, ButtonWord> words {
        { "mod_note", { "NOTE", WordPlace::besidePicture, "VELOCITY" } },
        { "mod_velocity", { "VELOCITY", WordPlace::besidePicture, "VELOCITY" } },
        { "mod_m1", { "M1", WordPlace::besidePicture, "VELOCITY" } },
        { "mod_m2", { "M2", WordPlace::besidePicture, "VELOCITY" } },
        { "mod_m3", { "M3", WordPlace::besidePicture, "VELOCITY" } },
        { "mod_m4", { "M4", WordPlace::besidePicture, "VELOCITY" } },
        { "waveform", { "WAVE", WordPlace::besidePicture, "WAVE" } },
        { "lfo_rate", { "RATE", WordPlace::besidePicture, "WAVE" } },
        { "eg_delay", { "DELAY", WordPlace::besidePicture, "RELEASE" } },
        { "eg_attack", { "ATTACK", WordPlace::besidePicture, "RELEASE" } },
        { "eg_decay", { "DECAY", WordPlace::besidePicture, "RELEASE" } },
        { "eg_sustain", { "SUSTAIN", WordPlace::besidePicture, "RELEASE" } },
        { "eg_release", { "RELEASE", WordPlace::besidePicture, "RELEASE" } },
        { "single_shot", { "1-SHOT", WordPlace::besidePicture, "1-SHOT" } },
        { "eg_repeat", { "REPEAT", WordPlace::besidePicture, "RESTART" } },
        { "eg_restart", { "RESTART", WordPlace::besidePicture, "RESTART" } },
        { "preset1", { "PRESET", WordPlace::abovePicture, "PRESET" } },
        { "preset2", { "PRESET", WordPlace::abovePicture, "PRESET" } },
        { "preset3", { "PRESET", WordPlace::abovePicture, "PRESET" } },
        { "preset4", { "PRESET", WordPlace::abovePicture, "PRESET" } },
        { "preset5", { "PRESET", WordPlace::abovePicture, "PRESET" } },
    };
    if (imageSet == nullptr)
        return {};
    const auto it = words.find (imageSet);
    // An unknown set gives a ButtonWord with place none, so its button shows its image only.
    return it != words.end() ? it->second : ButtonWord {};
}

juce::Rectangle<float> wordRoom (WordPlace place, juce::Rectangle<float> picture)
{
    // The caps are drawn in units where a bar cap is 22 high (its drawing a square of 16 at
    // x = 4) and a preset cap 40 high (its number below y = 15); see tools/panel_icons.py.
    switch (place)
    {
        case WordPlace::besidePicture:
        {
            // For a picture 44 high, unit is 2: the left loses 46 and the right 10, so a picture
            // 100 wide leaves a room 44 wide.
            const float unit = picture.getHeight() / 22.0f;
            return picture.withTrimmedLeft (23.0f * unit).withTrimmedRight (5.0f * unit);
        }
        case WordPlace::abovePicture:
        {
            const float unit = picture.getHeight() / 40.0f;
            // For a picture 80 high, unit is 2: the room starts 5 in and 4 down, is 10 narrower
            // than the picture and 26 high.
            return { picture.getX() + 2.5f * unit, picture.getY() + 2.0f * unit, picture.getWidth() - 5.0f * unit, 13.0f * unit };
        }
        case WordPlace::none:
            break;
    }
    return {};
}

juce::Colour inkOf (ButtonState state)
{
    switch (state)
    {
        case ButtonState::normal: return juce::Colour (0xFFE9E5D6);
        case ButtonState::over:   return juce::Colour (0xFFFFFFFF);
        case ButtonState::down:   return juce::Colour (0xFF16181C);
    }
    return {};
}

SvgData getSectionTitleSvg (int titleNumber)
{
    // Number 3 looks up "section_03_svg", and 12 looks up "section_12_svg".
    return named ("section_" + juce::String (titleNumber).paddedLeft ('0', 2) + "_svg");
}

SvgData getLogoSvg()
{
    return named ("logo_svg");
}

std::vector<std::pair<juce::String, SvgData>> getAllPanelSvgs()
{
    std::vector<std::pair<juce::String, SvgData>> all;
    // Walks every embedded resource and keeps only the names ending in "_svg", each looked up
    // again by name.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        if (name.endsWith ("_svg"))
            all.emplace_back (name, named (name));
    }
    return all;
}
} // namespace PanelArtwork
