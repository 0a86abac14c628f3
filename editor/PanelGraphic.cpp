/*
 * Loads a section title's SVG once and draws it, in its own colours or recoloured, over a filled
 * box sized from the drawing's width and the pixels-per-grid-unit factors. Both draw overloads go
 * through drawArtwork, so box and artwork are placed the same way. The inked overload keeps a
 * recoloured copy between calls.
 */
#include "PanelGraphic.h"

#include "PanelArtwork.h"

PanelGraphic::PanelGraphic (const void* svgData, size_t sizeInBytes, float x, float y)
    : centreX (x), centreY (y)
{
    if (svgData != nullptr && sizeInBytes > 0)
        drawable = juce::Drawable::createFromImageData (svgData, sizeInBytes);

    // Falls back to a placeholder drawing when the data is absent or does not parse, so later code
    // dereferences drawable without a check.
    if (drawable == nullptr)
        drawable = PanelArtwork::createMissingImage ("Image not found!");

    halfWidth = (float) drawable->getWidth() / 2.0f;
}

juce::Rectangle<float> PanelGraphic::getBoxArea (float fx, float fy) const noexcept
{
    // With scale 7.5 the height is 165 x fy (7.5 x 20 x 1.1) and the width 15 x halfWidth x fx;
    // halfWidth 10 and fx 0.1 give a box 15 pixels wide.
    const float hb = scale * 20.0f * fy * 1.1f;
    const auto wb = (float) ((double) (halfWidth * 20.0f * fx) * 0.75);
    const float px = fx * centreX;
    const float py = fy * centreY;
    return { px - wb / 2.0f, py - hb / 2.0f, wb, hb };
}

namespace
{
// Every filled or stroked part of the drawing in one colour; transparent parts stay so.
void recolour (juce::Drawable& d, juce::Colour ink)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&d))
    {
        if (! shape->getFill().isInvisible())
            shape->setFill (ink);
        if (! shape->getStrokeFill().isInvisible())
            shape->setStrokeFill (ink);
    }
    else if (auto* text = dynamic_cast<juce::DrawableText*> (&d))
    {
        text->setColour (ink);
    }

    for (auto* child : d.getChildren())
        if (auto* drawableChild = dynamic_cast<juce::Drawable*> (child))
            recolour (*drawableChild, ink);
}
} // namespace

void PanelGraphic::draw (juce::Graphics& g, float fx, float fy, juce::Colour colour) const
{
    drawArtwork (g, *drawable, fx, fy, colour);
}

void PanelGraphic::draw (juce::Graphics& g, float fx, float fy, juce::Colour colour, juce::Colour ink) const
{
    // The copy is rebuilt on the first inked draw and whenever the ink differs from the cached
    // one; otherwise it is reused.
    if (inked == nullptr || inkedColour != ink)
    {
        inked = drawable->createCopy();
        recolour (*inked, ink);
        inkedColour = ink;
    }
    drawArtwork (g, *inked, fx, fy, colour);
}

void PanelGraphic::drawArtwork (juce::Graphics& g, const juce::Drawable& art, float fx, float fy, juce::Colour colour) const
{
    g.setColour (colour);
    const auto box = getBoxArea (fx, fy);
    g.fillRect (box);

    const float wb = box.getWidth();
    // The artwork gets the box height without its 10 % margin and a width a hundred times the box.
    // Centred placement keeps proportions, so the height sets the size and the drawing stays
    // centred on the grid point.
    const float hi = box.getHeight() / 1.1f;
    const float px = fx * centreX;
    const float py = fy * centreY;
    art.drawWithin (g, { px - 50.0f * wb, py - hi / 2.0f, 100.0f * wb, hi },
                          juce::RectanglePlacement::centred, 1.0f);
}
