#pragma once

#include <JuceHeader.h>

#include <array>
#include <functional>
#include <memory>

#include "AlertPresenter.h"
#include "CloseQuestion.h"
#include "CustomLook.h"
#include "FileDialogProvider.h"
#include "LinkEditorView.h"
#include "TrafficLineLook.h"

class KelvoEditPluginAudioProcessor;
class PluginSettings;
class MIDIProcessor;
class MIDIComms;
class MainComponent;
class PatchPatternSequence;
class Firmware;

// The plug-in's editor: four pages in tabs above a strip of four traffic lines and five
// lights. It owns no timer: the link's 40 ms timer drives the lines and lights and hands
// received data to the pages through the LinkEditorView calls. A new window is built each
// time the host opens the editor; the link, settings and devices outlive it.
class HoldingWindowComponent : public juce::AudioProcessorEditor,
                               public juce::ComponentListener,
                               public LinkEditorView
{
public:
    explicit HoldingWindowComponent (KelvoEditPluginAudioProcessor& owner);
    ~HoldingWindowComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Traffic lines and lights, as the link's timer drives them once per tick.
    void showTraffic (int line, const juce::String& text) override;
    void tickIndicators() override;
    void flashMidiInLed() override;
    void flashMidiOutLed() override;
    void flashSysExOutLed() override;
    void flashSysExInLed() override;
    void setRequestPendingLed (bool pending) override;

    // Theme colour of the tabs and pages, and the screenshot style.
    void setColourScheme (juce::Colour colour, int screenshotStyle);
    // Re-reads the window's settings and reloads the pages' widgets.
    void loadSettings() override;

    // True while something goes to or comes from the synthesizer that closing would cut off:
    // a request waiting to run or its reply on its way, or a paced send going out.
    bool isTransferRunning() const;
    // The Standalone's window closing: runs close at once, or after a yes when a transfer is
    // running, a received backup is kept unsaved or librarian slots hold edits saved nowhere.
    // A close asked for while its question stands asks nothing more. A host closing the
    // editor is never asked; it just deletes the window, and the backups stay with the
    // plug-in.
    void confirmClose (std::function<void()> close);
    // The same for the Standalone's "Reset to default state", which always asks: it replaces
    // the settings, and the presets where they are the user's own. reset runs only on OK.
    void confirmReset (std::function<void()> reset);
    // And for its "Load a saved state...": asks only while the presets are the user's own.
    void confirmLoadState (std::function<void()> load);
    // A name being typed into the Edit page's preset box is handed to the link as Return
    // would hand it: the process is about to end, and the state written then must hold it.
    void keepTypedName();

    juce::String getDefaultPath() const;
    void setDefaultPath (const juce::String& path);
    int getCurrentTabIndex() const;
    juce::Colour getThemeColour() const noexcept { return themeColour; }

    // LinkEditorView: the pages, for the link's timer.
    bool hasPages() const override;
    void repaintSettingsPage() override;
    bool hasEditPage() const override;
    void selectPresetItem (int index) override;
    void loadControlsFromPatch() override;
    void refreshIfChanged() override;
    void updateValueDisplay() override;
    void deliver (DeliveryKind kind, const uint8_t* data, size_t size, int slot) override;
    void replyNotTaken (DeliveryKind kind, int slot, ReplyFailure why) override;

    // What the pages reach through the window.
    KelvoEditPluginAudioProcessor& getProcessor() noexcept { return *kelvoProcessor; }
    PluginSettings& getSettings() noexcept { return *settings; }
    MIDIProcessor& getMidiProcessor() noexcept { return *midiProcessor; }
    CustomLook& getSharedLook() noexcept { return sharedLook; }

    // The seams through which every page shows alerts and asks for files; tests replace the
    // real ones after building the window.
    AlertPresenter& getAlertPresenter() noexcept { return *alertPresenter; }
    void setAlertPresenter (std::unique_ptr<AlertPresenter> presenter);
    FileDialogProvider& getFileDialogProvider() noexcept { return *fileDialogProvider; }
    void setFileDialogProvider (std::unique_ptr<FileDialogProvider> provider);
    // The same seams, kept alive by the caller across a modal loop in which the host may
    // close the editor.
    std::shared_ptr<AlertPresenter> shareAlertPresenter() const { return alertPresenter; }
    std::shared_ptr<FileDialogProvider> shareFileDialogProvider() const { return fileDialogProvider; }

    MIDIComms* getSettingsPage() noexcept { return settingsPage.get(); }
    MainComponent* getEditPage() noexcept { return editPage.get(); }
    PatchPatternSequence* getLibrarianPage() noexcept { return librarianPage.get(); }
    Firmware* getFirmwarePage() noexcept { return firmwarePage.get(); }
    juce::TabbedComponent* getTabs() noexcept { return tabs.get(); }

    // For tests and the snapshot program: the lights and lines as they stand.
    juce::DrawableButton& getLed (int index) noexcept;          // 0 pending, 1 MIDI in, 2 MIDI out, 3 SysEx out, 4 SysEx in
    juce::Label& getTrafficLabel (int line) noexcept;           // in line order (KELVO INPUT, KELVO OUTPUT, DAW INPUT, DAW OUTPUT)
    int getCountdown (int index) const noexcept { return trafficCountdown[(size_t) index]; }
    bool hasTooltipWindow() const noexcept { return tooltipWindow != nullptr; }

    static constexpr juce::uint32 trafficTextColour = 0xFFB8860B;
    static constexpr int trafficTicks = 20;
    static constexpr int ledTicks = 2;

private:
    // Runs then at once when question is empty, else after an OK.
    void askFirst (const juce::String& question, std::function<void()> then);
    CloseQuestion::Unsaved unsavedWork() const;
    class Tabs;

    std::unique_ptr<juce::DrawableButton> makeLed (const juce::String& tooltip, const juce::Drawable& lit);
    void flash (juce::DrawableButton& led, int countdownIndex);

    PluginSettings* settings = nullptr;
    std::unique_ptr<juce::Drawable> pendingLedImage, activityLedImage, darkLedImage;
    std::unique_ptr<juce::DrawableButton> pendingLed, midiInLed, midiOutLed, sysExOutLed, sysExInLed;
    CustomLook sharedLook { 0 };
    std::shared_ptr<AlertPresenter> alertPresenter;
    std::shared_ptr<FileDialogProvider> fileDialogProvider;
    std::unique_ptr<MIDIComms> settingsPage;
    // The base class keeps a plain AudioProcessor reference of the same object.
    KelvoEditPluginAudioProcessor* kelvoProcessor = nullptr;
    MIDIProcessor* midiProcessor = nullptr;
    std::unique_ptr<juce::TabbedComponent> tabs;
    std::unique_ptr<MainComponent> editPage;
    std::unique_ptr<PatchPatternSequence> librarianPage;
    std::unique_ptr<Firmware> firmwarePage;
    juce::Colour themeColour { 0xFFDDDDDD };
    // Traffic lines KELVO INPUT, DAW INPUT, DAW OUTPUT, KELVO OUTPUT, then lights MIDI in,
    // MIDI out, SysEx out, SysEx in.
    std::array<int, 8> trafficCountdown {};
    juce::String defaultPath;
    bool closeQuestionOpen = false;
    // Before the lines, which must let go of it first.
    TrafficLineLook trafficLook;
    juce::Label dawInputLabel, dawOutputLabel, kelvoInputLabel, kelvoOutputLabel;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoldingWindowComponent)
};
