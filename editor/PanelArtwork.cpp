#include "PanelArtwork.h"

#include "BinaryData.h"

namespace PanelArtwork
{
namespace
{
SvgData named (const juce::String& resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr ? SvgData { data, size } : SvgData {};
}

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
    if (imageSet == nullptr)
        return {};
    return named (juce::String (imageSet) + suffixOf (state));
}

std::unique_ptr<juce::Drawable> createButtonImage (const char* imageSet, ButtonState state)
{
    const auto svg = getButtonSvg (imageSet, state);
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
    missing->setBoundingBox (juce::Parallelogram<float> ({ 0.0f, 0.0f, 80.0f, 20.0f }));
    return missing;
}

SvgData getSectionTitleSvg (int titleNumber)
{
    return named ("section_" + juce::String (titleNumber).paddedLeft ('0', 2) + "_svg");
}

SvgData getLogoSvg()
{
    return named ("logo_svg");
}

std::vector<std::pair<juce::String, SvgData>> getAllPanelSvgs()
{
    std::vector<std::pair<juce::String, SvgData>> all;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        if (name.endsWith ("_svg"))
            all.emplace_back (name, named (name));
    }
    return all;
}
} // namespace PanelArtwork
