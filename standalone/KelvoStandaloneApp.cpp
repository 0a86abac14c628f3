// The Standalone application: the framework's own standalone window and settings, except
// - closing the window (its close button, or the system asking the application to quit)
//   asks first while a transfer with the synthesizer is running or a backup it sent is kept
//   unsaved (quitting ends the plug-in, and the backup with it);
// - "Reset to default state" in the Options menu asks first, naming what it would lose, and
//   "Load a saved state..." asks first while the presets are the user's own;
// - what the user keeps reaches the settings file soon after it changes, and once more when
//   the system ends the process (SIGTERM, SIGINT), not only when the window is closed;
// - however it ends, a preset name being typed is kept as Return would keep it.
// Compiled into the Standalone only; the VST never asks, as a host closing an editor must not
// be held up by a question, and the host keeps the VST's state.
#include <JuceHeader.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "StateSaveSchedule.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>

namespace
{
// Set by the signal handler, read by the message thread's timer: the only thing a handler
// may safely do is store a lock-free flag.
std::atomic<int> endRequestedBySignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

extern "C" void onEndSignal (int signalNumber) { endRequestedBySignal.store (signalNumber); }

void catchEndSignals()
{
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGTERM, SIGINT })
        sigaction (s, &action, nullptr);
}

class KelvoStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void closeButtonPressed() override { askThenQuit(); }

    // Ends the application once the user has said yes (the application writes the state).
    std::function<void()> onQuit;

    void askThenQuit()
    {
        auto* editor = holdingEditor();
        if (editor == nullptr)
        {
            onQuit();
            return;
        }
        // The question's answer comes later; the window may be gone by then.
        juce::Component::SafePointer<KelvoStandaloneWindow> alive (this);
        editor->confirmClose ([alive]
        {
            if (alive != nullptr)
                alive->onQuit();
        });
    }

    // A reset builds a new plug-in, whose store counts its changes afresh.
    uint32_t getResetCount() const noexcept { return resetCount; }

    // A name being typed goes to the link, which puts it into the store on its worker's next
    // pass; the state written before that would miss it.
    void keepTypedName()
    {
        if (auto* editor = holdingEditor())
            editor->keepTypedName();
    }

    bool isTypedNameOnItsWay() const
    {
        auto* processor = dynamic_cast<KelvoEditPluginAudioProcessor*> (getAudioProcessor());
        return processor != nullptr && processor->midiProcessor->isRenameDue();
    }

private:
    HoldingWindowComponent* holdingEditor() const
    {
        auto* processor = getAudioProcessor();
        return processor != nullptr ? dynamic_cast<HoldingWindowComponent*> (processor->getActiveEditor()) : nullptr;
    }

    // The framework's Options menu, item for item, except that its reset asks first: it
    // would replace the user's presets and throw away what the plug-in keeps.
    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem (1, TRANS ("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem (2, TRANS ("Save current state..."));
        m.addItem (loadItem, TRANS ("Load a saved state..."));
        m.addSeparator();
        m.addItem (resetItem, TRANS ("Reset to default state"));

        juce::Component::SafePointer<KelvoStandaloneWindow> alive (this);
        m.showMenuAsync (juce::PopupMenu::Options(), [alive] (int result)
        {
            if (alive == nullptr || result == 0)
                return;
            if (result == resetItem)
                alive->askThenReset();
            else if (result == loadItem)
                alive->askThenLoad();
            else
                alive->handleMenuResult (result);
        });
    }

    void askThenReset()
    {
        auto* editor = holdingEditor();
        if (editor == nullptr)
        {
            ++resetCount;
            resetToDefaultState();
            return;
        }
        // The reset deletes the editor whose question is answering: it runs once the answer's
        // callback has returned.
        juce::Component::SafePointer<KelvoStandaloneWindow> alive (this);
        editor->confirmReset ([alive]
        {
            juce::MessageManager::callAsync ([alive]
            {
                if (alive != nullptr)
                {
                    ++alive->resetCount;
                    alive->resetToDefaultState();
                }
            });
        });
    }

    // Loading a state replaces the presets as a reset does, with a file's.
    void askThenLoad()
    {
        juce::Component::SafePointer<KelvoStandaloneWindow> alive (this);
        auto load = [alive]
        {
            if (alive != nullptr)
                alive->pluginHolder->askUserToLoadState();
        };
        if (auto* editor = holdingEditor())
            editor->confirmLoadState (load);
        else
            load();
    }

    static constexpr int loadItem = 3, resetItem = 4;
    uint32_t resetCount = 0;
};

class KelvoStandaloneApp final : public juce::JUCEApplication,
                                 private juce::Timer
{
public:
    KelvoStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
       #if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
       #endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        mainWindow = std::make_unique<KelvoStandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
        mainWindow->onQuit = [this] { endKeepingState (0); };
        mainWindow->setVisible (true);

        catchEndSignals();
        startTimer (pollMs);
    }

    void shutdown() override
    {
        stopTimer();
        if (mainWindow != nullptr)
            writeState();
        closeOpenDialogs();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->askThenQuit();
        else
            quit();
    }

private:
    // The user said yes to quitting (signalNumber 0), or the system is ending the process (no
    // question): a name being typed is kept, then the state is written, then out.
    void endKeepingState (int signalNumber)
    {
        if (ending)
            return;
        ending = true;
        endingSignal = signalNumber;
        mainWindow->keepTypedName();
        endDeadline = juce::Time::getMillisecondCounterHiRes() + nameLandingMs;
        startTimer (endPollMs);
    }

    void finishEnding()
    {
        // A worker that never comes round must not keep the process from ending.
        if (mainWindow->isTypedNameOnItsWay() && juce::Time::getMillisecondCounterHiRes() < endDeadline)
            return;
        stopTimer();
        if (! writeState() && endingSignal != 0)
            std::cerr << "KelvoEditPlugin: signal " << endingSignal << ": the state could not be written to "
                      << settingsFile().getFullPathName() << std::endl;
        quit();
    }

    void timerCallback() override
    {
        if (mainWindow == nullptr)
            return;

        if (const int signalNumber = endRequestedBySignal.load(); signalNumber != 0)
            endKeepingState (signalNumber);
        if (ending)
        {
            finishEnding();
            return;
        }

        const auto revision = stateRevision();
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (! schedule.isWriteDue (revision, (int64_t) now))
            return;

        if (writeState())
        {
            schedule.written (revision);
            failureShown = false;
            return;
        }

        schedule.writeFailed ((int64_t) now);
        if (! failureShown)
        {
            failureShown = true;
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                                    "The presets and settings could not be saved to \""
                                                        + settingsFile().getFullPathName()
                                                        + "\". Saving is tried again every few seconds; until it works, "
                                                          "what changed is kept only while KelvoEditPlugin runs.");
        }
    }

    // A dialog still open as the process ends (the audio settings) would otherwise be deleted
    // at the toolkit's own shutdown, after the window and the audio devices it shows are gone:
    // it goes first. Dialogs are launched for the toolkit to delete once dismissed, and one
    // deleted here is no longer its to delete; a menu's window, also modal, belongs to the menu.
    static void closeOpenDialogs()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (modal.getModalComponent (i)))
                delete dialog;
    }

    // The settings file is written aside and then moved over the old one, so a process
    // ended half-way leaves the previous state whole.
    bool writeState()
    {
        mainWindow->pluginHolder->savePluginState();
        return appProperties.getUserSettings()->saveIfNeeded();
    }

    uint64_t stateRevision() const
    {
        auto* processor = dynamic_cast<KelvoEditPluginAudioProcessor*> (mainWindow->getAudioProcessor());
        const uint32_t revision = processor != nullptr ? processor->pluginSettings.getStateRevision() : 0;
        return ((uint64_t) mainWindow->getResetCount() << 32) | revision;
    }

    juce::File settingsFile() { return appProperties.getUserSettings()->getFile(); }

    static constexpr int pollMs = 200, endPollMs = 20;
    static constexpr double nameLandingMs = 3000.0;
    bool ending = false;
    int endingSignal = 0;
    double endDeadline = 0.0;
    juce::ApplicationProperties appProperties;
    std::unique_ptr<KelvoStandaloneWindow> mainWindow;
    StateSaveSchedule schedule { 1000, 5000 };
    bool failureShown = false;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new KelvoStandaloneApp(); }
