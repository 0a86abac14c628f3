#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CustomLook.h"
#include "EditKeyboard.h"
#include "EditPageRules.h"
#include "EditParameterMap.h"
#include "PanelPage.h"
#include "ScreenshotPainter.h"

class HoldingWindowComponent;
class ControlBinding;
class PanelControl;
class PanelGraphic;
class MIDIProcessor;
class PluginSettings;

// The "Edit" page: the synthesizer panel of 56 controls under 12 section titles, the value
// display of the active parameter, the preset box with store/restore/rename, "Send" and
// "Request", the step and reset buttons, the two link toggles, four controller sliders, the
// keyboard and the live screenshot. Message thread only.
//
// Every value a panel control sends comes through here: the page puts in the active object,
// LFO or EG, hands the record to the host parameter and, through the link's panel FIFO, to
// the synthesizer and the edit buffer. The panel is reloaded from the worker's snapshot of
// the edit buffer when the link asks for it.
class MainComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public juce::MidiKeyboardStateListener,
                      public juce::Slider::Listener,
                      public juce::Label::Listener,
                      public PanelPage
{
public:
    MainComponent (HoldingWindowComponent& window, CustomLook& look);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    // What the link's timer and the window call.
    void selectPresetItem (int index);
    void loadControlsFromPatch();
    void refreshIfChanged();
    void updateValueDisplay() override;
    void renderScreenshot (const uint8_t* data, size_t size);
    void loadToggleSettings();
    void setPanelColour (juce::Colour colour);

    // mode 1 fills the preset box, mode 0 rewrites its item texts.
    void refreshPresetList (int mode);
    void sendRename (const juce::String& text);
    void endRename();
    // The window is closing: a name being typed is kept while the field still holds it.
    void keepTypedName() { commitRename(); }

    // PanelPage: what the panel controls call.
    juce::Component& getPanelComponent() override { return *this; }
    void sendActiveParameter (ControlBinding& binding) override;
    void makeActive (ControlBinding& binding) override;
    void selectControl (ControlBinding& binding) override;
    void controlValueFromPatch (ControlBinding& binding, bool secondKnob) override;
    bool postPresetChange (int presetIndex) override;

    // For tests, benchmarks and the snapshot program.
    ControlBinding* getActiveBinding() const noexcept { return activeBinding; }
    int getActiveObject() const noexcept { return activeObject; }
    int getLfoChoice() const noexcept { return lfoChoice; }
    int getEgChoice() const noexcept { return egChoice; }
    bool isRenaming() const noexcept { return renaming; }
    PanelControl& getControl (int controlNumber);
    int getNumControls() const noexcept { return numControls; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }
    juce::TextButton& getRequestButton() noexcept { return requestButton; }
    juce::TextButton& getStepButton (int index) noexcept; // 0 "+", 1 "-", 2 "++", 3 "--"
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getResetPageButton() noexcept { return resetPageButton; }
    juce::TextButton& getRenameButton() noexcept { return renameButton; }
    juce::TextButton& getStoreButton() noexcept { return storeButton; }
    juce::TextButton& getRestoreButton() noexcept { return restoreButton; }
    juce::TextButton& getLiveScreenshotToggle() noexcept { return liveScreenshotToggle; }
    juce::TextButton& getAutoPageToggle() noexcept { return autoPageToggle; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    juce::Label& getRawValueLabel() noexcept { return rawValueLabel; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Slider& getControllerSlider (int index) noexcept { return controllerSliders[(size_t) index]; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    EditKeyboard& getKeyboard() noexcept { return keyboard; }
    const std::vector<std::unique_ptr<PanelGraphic>>& getPanelGraphics() const noexcept { return panelGraphics; }
    juce::ImageComponent& getScreenshotView() noexcept { return *screenshotView; }
    const juce::Image& getScreenshotImage() const noexcept { return screenshot.getImage(); }
    juce::String getLastPostedRename() const { return lastPostedRename; }

private:
    static constexpr int numControls = 56;

    MIDIProcessor& link();
    PluginSettings& settings();
    EditParameterMap::Choices choices() const noexcept;
    // Puts in the object and parameter a binding addresses now; returns where it goes.
    EditParameterMap::SendTarget address (ControlBinding& binding);
    void buildPanel();
    int indexOfControl (int controlNumber) const noexcept;
    void applyLfoChoiceToControls();
    void sendPreset (int index);
    void showRefusal();
    void showCurrentPreset();
    void stepActive (EditPageRules::Step step);
    // The binding a step or reset acts on: for control 46's frequency, the knob or the combo,
    // whichever holds the value now.
    ControlBinding& valueCarrier (ControlBinding& binding);
    // Sets a binding (and whatever shows the same value) to target and sends it.
    void changeValue (ControlBinding& binding, int target);
    void writeShortMessage (const std::array<uint8_t, 3>& message);
    void copyPreset (bool store);
    // Whatever ends the typing of a new name keeps what was typed (Escape first puts back the
    // name the field started from).
    void commitRename();
    void finishRename (const juce::String& typed);
    juce::Label* presetBoxLabel();
    juce::String typedName();
    // Tells the user why a request of this page cannot go now; true when it cannot.
    bool refuseRequest (bool refusedByLink = false);

    HoldingWindowComponent& owner;
    int activeObject = 1;
    juce::String lastPostedRename; // the last rename this page posted, for this page only
    CustomLook ownLook { 1 };
    juce::MidiKeyboardState keyboardState;
    EditKeyboard keyboard { keyboardState };
    CustomLook* sharedLook;
    juce::Colour panelColour { 0xFFA0A0A0 };
    ControlBinding* activeBinding = nullptr;
    juce::Label nameLabel, rawValueLabel, valueLabel;
    juce::TextButton sendButton { "Send" }, requestButton { "Request" };
    ScreenshotPainter screenshot;
    std::unique_ptr<juce::DrawableButton> logoButton;
    std::unique_ptr<juce::ImageComponent> screenshotView;
    uint8_t egChoice = 255;
    uint8_t lfoChoice = 0;
    juce::TextButton liveScreenshotToggle { "SC" }, autoPageToggle { "APC" };
    std::vector<std::unique_ptr<PanelControl>> panelControls;
    std::vector<std::unique_ptr<PanelGraphic>> panelGraphics;
    juce::TextButton incButton { "+" }, decButton { "-" }, incLargeButton { "++" }, decLargeButton { "--" };
    juce::TextButton renameButton { "rename" };
    juce::TextButton storeButton { "store" }, restoreButton { "restore" };
    juce::TextButton resetPageButton { "reset page" }, resetButton { "reset" };
    juce::ComboBox presetBox;
    bool renaming = false;
    int renamedPreset = 0;
    int renameClosedByPress = -1; // the mouse press on "rename" that closed the name field
    std::array<juce::Slider, 4> controllerSliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
