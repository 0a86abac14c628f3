/*
 * Draws the held screenshot fitted in the bounds with low-quality resampling; paints nothing while
 * no image is set.
 */
#include "ScreenshotView.h"

void ScreenshotView::paint (juce::Graphics& g)
{
    const auto& shown = getImage();
    if (! shown.isValid())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (shown, getLocalBounds().toFloat(), getImagePlacement());
}
