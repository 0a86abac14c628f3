// The Standalone application: the framework's own standalone window and settings, except
// that closing the window (its close button, or the system asking the application to quit)
// asks first while a transfer with the synthesizer is running or a backup it sent is kept
// unsaved (quitting ends the plug-in, and the backup with it). Compiled into the Standalone
// only; the VST never asks, as a host closing an editor must not be held up by a question.
#include <JuceHeader.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "HoldingWindowComponent.h"

namespace
{
class KelvoStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void closeButtonPressed() override { askThenQuit(); }

    void askThenQuit()
    {
        auto quit = [this]
        {
            pluginHolder->savePluginState();
            juce::JUCEApplicationBase::quit();
        };

        auto* processor = getAudioProcessor();
        auto* editor = processor != nullptr ? dynamic_cast<HoldingWindowComponent*> (processor->getActiveEditor()) : nullptr;
        if (editor == nullptr)
        {
            quit();
            return;
        }
        // The question's answer comes later; the window may be gone by then.
        juce::Component::SafePointer<KelvoStandaloneWindow> alive (this);
        editor->confirmClose ([alive]
        {
            if (alive != nullptr)
            {
                alive->pluginHolder->savePluginState();
                juce::JUCEApplicationBase::quit();
            }
        });
    }
};

class KelvoStandaloneApp final : public juce::JUCEApplication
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
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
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
    juce::ApplicationProperties appProperties;
    std::unique_ptr<KelvoStandaloneWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new KelvoStandaloneApp(); }
