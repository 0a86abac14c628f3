#include "MainComponent.h"

#include "HoldingWindowComponent.h"
#include "ScreenshotColours.h"
#include "ThemeColour.h"

MainComponent::MainComponent (HoldingWindowComponent& window, CustomLook&)
    : owner (window)
{
    screen.clear (screen.getBounds(), ScreenshotColours::currentBackground());
}

MainComponent::~MainComponent() = default;

void MainComponent::paint (juce::Graphics& g)
{
    g.setColour (ThemeColour::textColourFor (panelColour));
    g.setFont (16.0f);
    auto area = getLocalBounds().reduced (10);
    g.drawText ("The editing panel is not available in this build.", area.removeFromTop (30), juce::Justification::centred);

    // The synthesizer's display, scaled by whole pixels.
    const int scale = juce::jmax (1, juce::jmin (area.getWidth() / 128, area.getHeight() / 64, 4));
    const auto target = juce::Rectangle<int> (128 * scale, 64 * scale).withCentre (area.getCentre());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (screen, target.toFloat());
}

void MainComponent::selectPresetItem (int) {}
void MainComponent::loadControlsFromPatch() {}
void MainComponent::refreshIfChanged() {}
void MainComponent::updateValueDisplay() {}
void MainComponent::loadToggleSettings() {}

void MainComponent::renderScreenshot (const uint8_t* data, size_t size)
{
    // 128 x 64 pixels of 4 bits, two to a byte, low nibble first; a pixel's level blends
    // background to foreground.
    if (data == nullptr || size < 4096)
        return;
    const auto fg = ScreenshotColours::currentForeground(), bg = ScreenshotColours::currentBackground();
    for (int p = 0; p < 128 * 64; ++p)
    {
        const int level = (data[p / 2] >> ((p & 1) * 4)) & 0x0F;
        screen.setPixelAt (p % 128, p / 128, bg.interpolatedWith (fg, (float) level / 15.0f));
    }
    repaint();
}

void MainComponent::setPanelColour (juce::Colour colour)
{
    panelColour = colour;
    repaint();
}
