#include "EditPageLayout.h"

#include "PanelGrid.h"

#include <cmath>

namespace
{
using Rect = juce::Rectangle<int>;

Rect centredAt (int width, int height, int cx, int cy)
{
    return Rect (width, height).withCentre ({ cx, cy });
}

// A column of widgets stacked from the bottom of a strip cut from the right of the panel
// area, after `skip` pixels have been cut from the right first.
Rect rightStrip (Rect area, int skip, int width)
{
    area.removeFromRight (skip);
    return area.removeFromRight (width);
}
} // namespace

EditPageLayout EditPageLayout::compute (int pageWidth, int pageHeight)
{
    EditPageLayout l;

    const int W = juce::jmax (0, pageWidth - 20);
    const int H = juce::jmax (0, pageHeight - 20);
    const double e = H / 24.0;
    const int f = (int) (0.7 * e);
    const int t = (int) e;
    const int o = (int) (0.138 * W);
    const Rect area (10, 10, W, H);

    l.panelArea = area;

    // Preset box with its three buttons.
    const double cx = W * 3527.5 / 10000.0;
    const int g = (int) (W * 622.5 / 10000.0);
    const int cy = (int) (0.038 * H);
    l.presetBox = centredAt ((int) (0.18 * W), 2 * f, (int) cx, cy);
    l.storeButton = centredAt (g, f, (int) (2 * g + cx), (int) (cy + 0.35 * e));
    l.restoreButton = centredAt (g, f, (int) (3 * g + cx), (int) (cy + 0.35 * e));
    l.renameButton = centredAt (2 * g, f, (int) (2.5 * g + cx), (int) (cy - 0.35 * e));
    l.presetRowBottom = juce::jmax (l.presetBox.getBottom(), l.storeButton.getBottom(), l.restoreButton.getBottom()) + 1;

    // Right-hand columns, each stacked from the bottom.
    {
        auto strip = rightStrip (area, 0, o / 2);
        l.sendButton = strip.removeFromBottom (t);
        l.requestButton = strip.removeFromBottom (t);
    }
    {
        auto strip = rightStrip (area, o / 2, o / 4);
        l.decButton = strip.removeFromBottom (t);
        l.incButton = strip.removeFromBottom (t);
    }
    {
        auto strip = rightStrip (area, o / 4 + o / 2, o / 4);
        l.decLargeButton = strip.removeFromBottom (t);
        l.incLargeButton = strip.removeFromBottom (t);
    }
    {
        auto strip = rightStrip (area, o, (3 * o) / 2);
        const int line = (int) (0.5 * e);
        if (line >= smallestTextLine)
        {
            l.rawValueLabel = strip.removeFromBottom (line);
            l.valueLabel = strip.removeFromBottom (t);
            l.nameLabel = strip.removeFromBottom (line);
        }
        else
        {
            // Lines of half a row are too low for readable text on small windows: the raw
            // value moves to the left end of the value's row, the name takes both half rows.
            l.valueLabel = strip.removeFromBottom (t);
            l.rawValueLabel = l.valueLabel.removeFromLeft (l.valueLabel.getWidth() / 4);
            l.nameLabel = strip.removeFromBottom (2 * line);
        }
    }
    {
        auto strip = rightStrip (area, (int) (2.5 * o), o / 2);
        l.resetButton = strip.removeFromBottom (t);
        l.resetPageButton = strip.removeFromBottom (t);
    }
    {
        auto rest = area;
        rest.removeFromTop (2 * t);
        rest.removeFromRight (o / 8);
        auto strip = rest.removeFromRight (o / 2);
        l.liveScreenshotToggle = strip.removeFromTop (t);
        strip.removeFromTop (t / 2);
        l.autoPageToggle = strip.removeFromTop (t);
    }

    l.screenshotView = Rect ((int) (W * 6225.0 * 0.975 / 10000.0), 10, (int) (0.3 * W), (int) (0.25 * H));
    l.logoButton = centredAt ((int) (0.2 * W), (int) (0.25 * H), (int) (0.12 * W), (int) (0.075 * H));
    // Centred that high, the logo would reach above the page and over the first panel line: it
    // keeps to the page and stays 3 pixels above that line (its picture is fitted inside).
    {
        const int lineY = (int) (PanelGrid::lines()[0].y1 * (float) H / 10000.0f);
        // A title spans 82.5 grid units either side of its line.
        l.firstTitleTop = (int) ((PanelGrid::lines()[0].y1 - 82.5f) * (float) H / 10000.0f) - 1;
        const int top = juce::jmax (l.logoButton.getY(), 0);
        const int bottom = juce::jmin (l.logoButton.getBottom(), lineY - 3);
        l.logoButton = l.logoButton.withY (top).withHeight (juce::jmax (0, bottom - top));
    }

    const int barTop = (int) (0.825 * H);
    const int barHeight = (int) (0.1 * H);
    float factor = 1.0f;
    for (size_t k = 0; k < l.controllerSliders.size(); ++k)
    {
        l.controllerSliders[k] = Rect ((int) ((float) W * 0.605f * factor), barTop, (int) (W * 0.38 * 0.05), barHeight);
        factor *= 1.035f;
    }
    l.keyboard = Rect ((int) (W * 0.69500005), barTop, (int) (W * 0.38 * 0.78), barHeight);

    l.longToggleTexts = W >= 1000;
    return l;
}
