// Renders every tab of the editor at every GUI size (1..7) into PNG files, with the simulated
// Kelvo-6 connected on virtual ports, so the pages can be looked at without a host.
//
//     kelvo_snapshot [output folder [GUI size ...]]    (default: ./snapshots, sizes 1..7)
//
// KELVO_SNAPSHOT_THEME=rrggbb in the environment draws them on that theme colour.

#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"
#include "SimMidiPorts.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"

#include <cstdio>
#include <vector>

namespace
{
// Lets the link's timer and worker run for a while with the message loop turning.
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20)
    {
        if (condition())
            return true;
        pump (20);
    }
    return condition();
}

juce::String fileNameFor (int guiSize, int tab, const juce::String& tabName)
{
    auto safe = tabName.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return "size" + juce::String (guiSize) + "-tab" + juce::String (tab) + "-" + safe + ".png";
}

int run (const juce::File& folder, const std::vector<int>& guiSizes)
{
    folder.createDirectory();

    VirtualMidiBackend ports;
    SimMidiPorts sim (ports, sysExManufacturerId);
    KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, nullptr, true });
    // Live screenshots on, so the Edit tab shows the synth's screen.
    processor.pluginSettings.setBool (SettingId::liveScreenshot, true);
    if (const auto theme = juce::SystemStats::getEnvironmentVariable ("KELVO_SNAPSHOT_THEME", {}); theme.isNotEmpty())
        processor.pluginSettings.setString (SettingId::bgColour, theme);

    // The first timer ticks connect to the simulator and ask for its status.
    if (! waitFor ([&] { return processor.midiProcessor->outputOpened.load(); }, 5000))
        std::fprintf (stderr, "kelvo_snapshot: the simulated synth did not connect\n");

    int failures = 0;
    for (int guiSize : guiSizes)
    {
        processor.pluginSettings.setInt (SettingId::pluginGUIsize, guiSize);
        auto editor = std::make_unique<HoldingWindowComponent> (processor);
        auto* tabs = editor->getTabs();

        // Device information on the Firmware page, as "Get Kelvo info" would bring it.
        processor.midiProcessor->queueRequest (RequestKind::requestInfo);

        // The toolkit's splash screen starts its few seconds at the first paint; let it go so
        // the pictures show the lights beneath it (live screenshots arrive meanwhile).
        // Later windows find the synth connected and its screen already flowing.
        editor->createComponentSnapshot (editor->getLocalBounds());
        pump (guiSize == guiSizes.front() ? 4500 : 1500);

        for (int tab = 0; tab < tabs->getNumTabs(); ++tab)
        {
            tabs->setCurrentTabIndex (tab);
            pump (600); // traffic, lights and replies for the page shown

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (fileNameFor (guiSize, tab, tabs->getTabNames()[tab]));
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            if (! out.openedOk() || ! png.writeImageToStream (image, out))
            {
                std::fprintf (stderr, "kelvo_snapshot: could not write %s\n", file.getFullPathName().toRawUTF8());
                ++failures;
                continue;
            }
            std::printf ("%s (%d x %d)\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
        }

        editor.reset();
        pump (100);
    }
    return failures == 0 ? 0 : 1;
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    std::vector<int> guiSizes;
    for (int i = 2; i < argc; ++i)
        guiSizes.push_back (juce::String (argv[i]).getIntValue());
    if (guiSizes.empty())
        guiSizes = { 1, 2, 3, 4, 5, 6, 7 };
    return run (folder, guiSizes);
}
