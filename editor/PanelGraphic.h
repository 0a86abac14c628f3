#pragma once

#include <JuceHeader.h>

#include <memory>

// One of the Edit page's section titles: an SVG drawing centred on a filled box at a place
// of the panel grid. The box hides the panel line the title sits on.
class PanelGraphic
{
public:
    // centreX, centreY in grid units (1/10000 of the panel area).
    PanelGraphic (const void* svgData, size_t sizeInBytes, float centreX, float centreY);

    // fx, fy: pixels per grid unit across and down; colour: the box's fill.
    void draw (juce::Graphics& g, float fx, float fy, juce::Colour colour) const;

    // The box that draw fills, in pixels.
    juce::Rectangle<float> getBoxArea (float fx, float fy) const noexcept;

    const juce::Drawable& getDrawable() const noexcept { return *drawable; }

private:
    std::unique_ptr<juce::Drawable> drawable;
    float scale = 7.5f;
    float halfWidth = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
};
