#include "PanelGraphic.h"

#include "PanelArtwork.h"

PanelGraphic::PanelGraphic (const void* svgData, size_t sizeInBytes, float x, float y)
    : centreX (x), centreY (y)
{
    if (svgData != nullptr && sizeInBytes > 0)
        drawable = juce::Drawable::createFromImageData (svgData, sizeInBytes);

    if (drawable == nullptr)
        drawable = PanelArtwork::createMissingImage ("Image not found!");

    halfWidth = (float) drawable->getWidth() / 2.0f;
}

juce::Rectangle<float> PanelGraphic::getBoxArea (float fx, float fy) const noexcept
{
    const float hb = scale * 20.0f * fy * 1.1f;
    auto wb = (float) ((double) (halfWidth * 20.0f * fx) * 0.75);

    // Where the panel is less wide for its height, the drawing (fitted to the box's height)
    // would be wider than that box and the line it sits on would run into it: the box then
    // spans the drawing and a gap of half its height on each side.
    const auto content = drawable->getDrawableBounds();
    if (content.getHeight() > 0.0f)
        wb = juce::jmax (wb, content.getWidth() * (hb / 1.1f) / content.getHeight() + hb);

    const float px = fx * centreX;
    const float py = fy * centreY;
    return { px - wb / 2.0f, py - hb / 2.0f, wb, hb };
}

void PanelGraphic::draw (juce::Graphics& g, float fx, float fy, juce::Colour colour) const
{
    g.setColour (colour);
    const auto box = getBoxArea (fx, fy);
    g.fillRect (box);

    const float wb = box.getWidth();
    const float hi = box.getHeight() / 1.1f;
    const float px = fx * centreX;
    const float py = fy * centreY;
    drawable->drawWithin (g, { px - 50.0f * wb, py - hi / 2.0f, 100.0f * wb, hi },
                          juce::RectanglePlacement::centred, 1.0f);
}
