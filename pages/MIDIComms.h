#pragma once

#include <JuceHeader.h>

class HoldingWindowComponent;
class CustomLook;
class MIDIDeviceListBox;

// The "Settings" page: the synthesizer's MIDI devices (the link's two list boxes, shown here
// only while the editor is open), the link options, send rate, editor size, screenshot
// colours, colour theme and tooltips. Every control writes its setting at once.
class MIDIComms : public juce::Component,
                  public juce::ComboBox::Listener,
                  public juce::Button::Listener,
                  public juce::ChangeListener
{
public:
    MIDIComms (HoldingWindowComponent& window, CustomLook& look);
    ~MIDIComms() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Sets every widget from the settings without notifying anyone.
    void loadSettings();

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // For the window: whether tooltips are on, and the size to open at.
    void setTooltipsToggle (bool on) { tooltipsToggle.setToggleState (on, juce::dontSendNotification); }
    int getSelectedGuiSize() const { return guiSizeCombo.getSelectedId(); }

    // For tests.
    juce::ToggleButton& getTooltipsToggle() noexcept { return tooltipsToggle; }
    juce::ToggleButton& getKelvoOnlyToggle() noexcept { return kelvoOnlyToggle; }
    juce::ToggleButton& getForwardToggle() noexcept { return forwardToggle; }
    juce::ToggleButton& getAutoConnectToggle() noexcept { return autoConnectToggle; }
    juce::ColourSelector& getColourSelector() noexcept { return colourSelector; }
    juce::ComboBox& getScreenshotCombo() noexcept { return screenshotCombo; }
    juce::ComboBox& getSendRateCombo() noexcept { return sendRateCombo; }
    juce::ComboBox& getGuiSizeCombo() noexcept { return guiSizeCombo; }
    juce::Label& getGuiSizeLabel() noexcept { return guiSizeLabel; }

private:
    static void styleLabel (juce::Label& label);
    juce::Colour selectedOpaqueColour() const;

    juce::ToggleButton tooltipsToggle { "Show tooltips (close and re-open to apply)" };
    juce::ToggleButton kelvoOnlyToggle { "Only 'Kelvo' devices" };
    juce::ToggleButton forwardToggle { "Forward SysEx from Kelvo to DAW" };
    HoldingWindowComponent& owner;
    MIDIDeviceListBox* inputListBox = nullptr;
    MIDIDeviceListBox* outputListBox = nullptr;
    juce::ColourSelector colourSelector { juce::ColourSelector::showColourAtTop | juce::ColourSelector::showColourspace, 2 };
    juce::Label screenshotLabel { "Kelvo screenshot styling", "Kelvo screenshot styling" };
    juce::Label colourLabel { "Overall colour theme", "Overall colour theme" };
    juce::ComboBox screenshotCombo;
    juce::ComboBox sendRateCombo;
    juce::Label sendRateLabel { "Send rate Label", "MIDI SysEx send rate to Kelvo:" };
    juce::Label inputLabel { "Midi Input Kelvo Label", "MIDI input from Kelvo:" };
    juce::Label outputLabel { "Midi Output Kelvo Label", "MIDI output to Kelvo:" };
    juce::ToggleButton autoConnectToggle { "Auto-connect Kelvo" };
    juce::Label guiSizeLabel { "GUI size", "Plugin GUI size (close and re-open to apply):" };
    juce::ComboBox guiSizeCombo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDIComms)
};
