#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

class HoldingWindowComponent;
class CustomLook;

// The "Edit" page. Until the panel is built this is a plain page that shows the live
// screenshot the link delivers, and takes the link's calls without acting on them.
class MainComponent : public juce::Component
{
public:
    MainComponent (HoldingWindowComponent& window, CustomLook& look);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;

    void selectPresetItem (int index);
    void loadControlsFromPatch();
    void refreshIfChanged();
    void updateValueDisplay();
    void renderScreenshot (const uint8_t* data, size_t size);
    void loadToggleSettings();
    void setPanelColour (juce::Colour colour);

private:
    HoldingWindowComponent& owner;
    juce::Colour panelColour { 0xFFDDDDDD };
    juce::Image screen { juce::Image::RGB, 128, 64, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
