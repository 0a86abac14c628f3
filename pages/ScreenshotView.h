#pragma once

#include <JuceHeader.h>

// The live screen on the Edit page: the synthesizer's 128 x 64 image fitted and centred,
// each display pixel drawn as a sharp square (no smoothing between pixels).
class ScreenshotView : public juce::ImageComponent
{
public:
    ScreenshotView() : juce::ImageComponent ("kelvoScreenshot") { setImagePlacement (juce::RectanglePlacement::centred); }

    void paint (juce::Graphics& g) override;
};
