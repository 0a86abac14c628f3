/*
 * Settings page of the editor: it lays out combos, toggles, a colour selector and the MIDI input
 * and output list boxes borrowed from the MIDI processor, and mirrors each control to a setting.
 * The constructor registers listeners first and calls loadSettings last, which sets every control
 * silently so loading never writes back. Afterwards each user change goes to the owner's settings.
 * Send rate and SysEx forwarding also make the MIDI processor reload its settings, the colour and
 * screenshot choices call setColourScheme at once, and the other choices are only stored.
 */
#include "MIDIComms.h"

#include "CustomLook.h"
#include "HoldingWindowComponent.h"
#include "MIDIDeviceListBox.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"
#include "SettingsPageLayout.h"
#include "ThemeColour.h"

namespace
{
const char* const guiSizeItems[] = { "tiny (640 x 480 pixels)", "small (800 x 600 pixels)", "medium (1024 x 768 pixels)",
                                     "large (1200 x 900 pixels)", "large wide (1280 x 720 pixels)",
                                     "large x-wide (1600 x 900 pixels)", "x-large (1920 x 1080 pixels)" };
const char* const screenshotItems[] = { "yellow", "red", "green", "blue", "white", "blue LCD", "mono LCD" };
const char* const sendRateItems[] = { "fastest", "very fast", "fast", "average", "slow", "very slow", "slowest" };

// Every list here has exactly seven entries, and ids run from 1, so item index i has id i + 1.
void addItems (juce::ComboBox& box, const char* const (&items)[7])
{
    for (int i = 0; i < 7; ++i)
        box.addItem (items[i], i + 1);
}
}

MIDIComms::MIDIComms (HoldingWindowComponent& window, CustomLook& look)
    : owner (window)
{
    for (auto* toggle : { &tooltipsToggle, &kelvoOnlyToggle, &forwardToggle, &autoConnectToggle })
        toggle->setClickingTogglesState (true);

    auto& link = owner.getMidiProcessor();
    // The page only holds these pointers; either may be null, and every use below checks.
    inputListBox = link.getInputListBox();
    outputListBox = link.getOutputListBox();

    guiSizeLabel.setLookAndFeel (&look);
    guiSizeCombo.setLookAndFeel (&look);
    addAndMakeVisible (guiSizeLabel);
    addAndMakeVisible (guiSizeCombo);
    guiSizeCombo.setTooltip ("Choose size of this plugin UI (close and re-open to see the change)");
    addItems (guiSizeCombo, guiSizeItems);
    guiSizeCombo.addListener (this);

    addItems (screenshotCombo, screenshotItems);

    styleLabel (inputLabel);
    addAndMakeVisible (inputLabel);
    styleLabel (outputLabel);
    addAndMakeVisible (outputLabel);

    autoConnectToggle.setLookAndFeel (&look);
    addAndMakeVisible (autoConnectToggle);
    if (inputListBox != nullptr)
        addAndMakeVisible (*inputListBox);
    if (outputListBox != nullptr)
        addAndMakeVisible (*outputListBox);

    addItems (sendRateCombo, sendRateItems);
    addAndMakeVisible (sendRateCombo);
    addAndMakeVisible (sendRateLabel);
    sendRateLabel.setLookAndFeel (&look);

    colourLabel.setTooltip ("Set colour of background");
    screenshotLabel.setTooltip ("Choose Kelvo screenshot styling");
    sendRateLabel.setTooltip ("A faster setting speeds up data transfer to Kelvo but uses more CPU overhead and data may not be received by Kelvo correctly");
    sendRateCombo.setTooltip (juce::String ("A faster setting speeds up data transfer to Kelvo but uses more CPU overhead and data may not be received by Kelvo correctly.")
                              + "\n"
                              + "If you are using the 'real' MIDI ports (instead of USB) the faster speeds will cause data loss and so will not transfer correctly.");
    sendRateCombo.addListener (this);

    autoConnectToggle.addListener (this);
    tooltipsToggle.addListener (this);
    addAndMakeVisible (tooltipsToggle);
    addAndMakeVisible (kelvoOnlyToggle);
    kelvoOnlyToggle.setTooltip ("Remove non-Kelvo devices from the 'Kelvo' in and out device lists, remove Kelvo devices from the DAW in and out lists.");
    kelvoOnlyToggle.addListener (this);
    addAndMakeVisible (forwardToggle);
    forwardToggle.setTooltip ("Forward incoming SysEx data from Kelvo directly to DAW output");
    forwardToggle.addListener (this);
    for (auto* toggle : { &tooltipsToggle, &kelvoOnlyToggle, &forwardToggle })
        toggle->setLookAndFeel (&look);

    addAndMakeVisible (colourSelector);
    colourSelector.addChangeListener (this);

    screenshotCombo.addListener (this);
    addAndMakeVisible (screenshotCombo);

    for (auto* label : { &screenshotLabel, &colourLabel })
    {
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setLookAndFeel (&look);
        addAndMakeVisible (*label);
    }

    // Runs after all listeners are added; the dontSendNotification calls inside keep loading from
    // firing them.
    loadSettings();
}

MIDIComms::~MIDIComms()
{
    // The list boxes belong to the link; the next Settings page shows them again.
    if (inputListBox != nullptr)
        removeChildComponent (inputListBox);
    if (outputListBox != nullptr)
        removeChildComponent (outputListBox);

    colourSelector.removeChangeListener (this);
    // Each listed component was given the shared look in the constructor; clearing it here leaves
    // none of them still referring to that look-and-feel once the page is gone.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &guiSizeLabel, &guiSizeCombo, &autoConnectToggle, &sendRateLabel,
                                                                        &tooltipsToggle, &kelvoOnlyToggle, &forwardToggle,
                                                                        &screenshotLabel, &colourLabel })
        c->setLookAndFeel (nullptr);
}

void MIDIComms::styleLabel (juce::Label& label)
{
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    // Alpha 0: a fully transparent background behind the text.
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void MIDIComms::paint (juce::Graphics&)
{
    // The tab component's page area shows through in the theme colour.
}

void MIDIComms::resized()
{
    // Every bound comes from SettingsPageLayout, so positions are changed there rather than here.
    const auto l = SettingsPageLayout::compute (getWidth(), getHeight());
    kelvoOnlyToggle.setBounds (l.kelvoOnly);
    autoConnectToggle.setBounds (l.autoConnect);
    inputLabel.setBounds (l.inputLabel);
    outputLabel.setBounds (l.outputLabel);
    if (inputListBox != nullptr)
        inputListBox->setBounds (l.inputList);
    if (outputListBox != nullptr)
        outputListBox->setBounds (l.outputList);
    sendRateLabel.setBounds (l.sendRateLabel);
    sendRateCombo.setBounds (l.sendRateCombo);
    guiSizeLabel.setBounds (l.guiSizeLabel);
    screenshotLabel.setBounds (l.screenshotLabel);
    guiSizeCombo.setBounds (l.guiSizeCombo);
    screenshotCombo.setBounds (l.screenshotCombo);
    tooltipsToggle.setBounds (l.tooltips);
    colourLabel.setBounds (l.colourLabel);
    colourSelector.setBounds (l.colourSelector);
    forwardToggle.setBounds (l.forward);
}

void MIDIComms::loadSettings()
{
    auto& settings = owner.getSettings();

    // GUI size and send rate are stored as combo ids, from 1; screenshot colour as an item index,
    // from 0. Reading and writing each setting must keep the same convention.
    guiSizeCombo.setSelectedId (settings.getInt (SettingId::pluginGUIsize), juce::dontSendNotification);
    colourSelector.setCurrentColour (ThemeColour::fromSetting (settings.getString (SettingId::bgColour)).withAlpha ((juce::uint8) 0xFF),
                                     juce::dontSendNotification);

    // An index that is no item selects nothing.
    screenshotCombo.setSelectedItemIndex (settings.getInt (SettingId::screenShotColour), juce::dontSendNotification);

    tooltipsToggle.setToggleState (settings.getBool (SettingId::toolTips), juce::dontSendNotification);
    forwardToggle.setToggleState (settings.getBool (SettingId::forwardSysExtoDAW), juce::dontSendNotification);
    kelvoOnlyToggle.setToggleState (settings.getBool (SettingId::hideNonKelvo), juce::dontSendNotification);
    autoConnectToggle.setToggleState (settings.getBool (SettingId::autoConnectKelvo), juce::dontSendNotification);

    sendRateCombo.setSelectedId (settings.getInt (SettingId::MIDIsendRate), juce::dontSendNotification);
}

juce::Colour MIDIComms::selectedOpaqueColour() const
{
    // Whatever alpha the selector allows, the theme colour is stored and applied fully opaque.
    return colourSelector.getCurrentColour().withAlpha ((juce::uint8) 0xFF);
}

void MIDIComms::comboBoxChanged (juce::ComboBox* box)
{
    auto& settings = owner.getSettings();

    if (box == &sendRateCombo)
    {
        // The MIDI processor reloads its settings so the new rate applies without reopening the
        // editor.
        settings.setInt (SettingId::MIDIsendRate, sendRateCombo.getSelectedId());
        owner.getMidiProcessor().loadSettings();
    }
    else if (box == &screenshotCombo)
    {
        // Stored as the 0-based index, matching loadSettings; with nothing chosen the index is -1.
        const int style = screenshotCombo.getSelectedItemIndex();
        settings.setInt (SettingId::screenShotColour, style);
        // The scheme takes both the colour and the style, so a change to either reapplies the
        // other's present value.
        owner.setColourScheme (selectedOpaqueColour(), style);
    }
    else if (box == &guiSizeCombo)
    {
        // Takes effect the next time the editor opens.
        settings.setInt (SettingId::pluginGUIsize, guiSizeCombo.getSelectedId());
    }
}

void MIDIComms::buttonClicked (juce::Button* button)
{
    auto& settings = owner.getSettings();

    if (button == &tooltipsToggle)
    {
        // Takes effect the next time the editor opens.
        settings.setBool (SettingId::toolTips, tooltipsToggle.getToggleState());
    }
    else if (button == &kelvoOnlyToggle)
    {
        // Only stored; nothing on this page reads it back after loading.
        settings.setBool (SettingId::hideNonKelvo, kelvoOnlyToggle.getToggleState());
    }
    else if (button == &forwardToggle)
    {
        settings.setBool (SettingId::forwardSysExtoDAW, forwardToggle.getToggleState());
        // The MIDI processor reloads its settings so forwarding follows the toggle at once.
        owner.getMidiProcessor().loadSettings();
    }
    else if (button == &autoConnectToggle)
    {
        settings.setBool (SettingId::autoConnectKelvo, autoConnectToggle.getToggleState());
    }
}

void MIDIComms::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the colour selector is registered here; any other broadcaster is ignored.
    if (source != &colourSelector)
        return;

    const auto colour = selectedOpaqueColour();
    // Stored through ThemeColour::toSetting, the form loadSettings reads back through fromSetting.
    owner.getSettings().setString (SettingId::bgColour, ThemeColour::toSetting (colour));
    owner.setColourScheme (colour, screenshotCombo.getSelectedItemIndex());
}
