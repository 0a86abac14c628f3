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

    // fx, fy: pixels per grid unit across and down; colour: the box's fill. The artwork keeps
    // its own colours.
    void draw (juce::Graphics& g, float fx, float fy, juce::Colour colour) const;
    // The same with the artwork drawn in one colour, the page's text colour, so that a title
    // stays readable on a dark theme as the other texts do.
    void draw (juce::Graphics& g, float fx, float fy, juce::Colour colour, juce::Colour ink) const;

    // The box that draw fills, in pixels.
    juce::Rectangle<float> getBoxArea (float fx, float fy) const noexcept;

    const juce::Drawable& getDrawable() const noexcept { return *drawable; }

private:
    void drawArtwork (juce::Graphics& g, const juce::Drawable& art, float fx, float fy, juce::Colour colour) const;

    std::unique_ptr<juce::Drawable> drawable;
    // The artwork recoloured for the last ink asked for; made again only when the ink changes.
    mutable std::unique_ptr<juce::Drawable> inked;
    mutable juce::Colour inkedColour;
    float scale = 7.5f;
    float halfWidth = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
};
