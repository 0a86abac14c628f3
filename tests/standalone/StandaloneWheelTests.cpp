// The mouse wheel over a knob of the real Standalone, started on a saved state whose patch
// holds values far outside the panel's ranges. What reached the edit buffer is read back from
// the settings file the process writes.
#include "PanelControl.h"
#include "PatchFieldMap.h"
#include "StandaloneOnScreen.h"

#include <csignal>
#include <vector>

class WheelOnScreen : public StandaloneOnScreen
{
protected:
    using Bytes = std::vector<uint8_t>;

    // Preset 1's stored patch and edit buffer as the settings file holds them (empty when it
    // cannot be read).
    std::pair<Bytes, Bytes> savedFirstPreset() const
    {
        auto doc = juce::parseXML (settingsFile());
        if (doc == nullptr)
            return {};
        for (auto* value : doc->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") != "filterState")
                continue;
            juce::MemoryBlock state;
            if (! state.fromBase64Encoding (value->getStringAttribute ("val")))
                return {};
            auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            if (xml == nullptr)
                return {};
            PluginSettings store;
            store.loadFromXml (*xml);
            Bytes stored (PluginSettings::patchSize), edited (PluginSettings::patchSize);
            store.getStoredPreset (0, stored.data());
            store.getEditBuffer (0, edited.data());
            return { stored, edited };
        }
        return {};
    }
};

// One notch, either way, over the OSC1 Pitch knob: the edit buffer changes in the pitch field
// alone, and the stored preset not at all.
TEST_F (WheelOnScreen, ANotchOverOsc1PitchChangesThePitchAlone)
{
    juce::MemoryBlock fixture;
    ASSERT_TRUE (juce::File (KELVO_TEST_FIXTURES "/patch-with-fields-out-of-range.bin").loadFileAsData (fixture));
    const Bytes restored ((const uint8_t*) fixture.getData(), (const uint8_t*) fixture.getData() + fixture.getSize());
    ASSERT_EQ (restored.size(), (size_t) PluginSettings::patchSize);
    PatchField pitch;
    ASSERT_TRUE (findPatchField (3, 1, pitch));

    for (const bool up : { true, false })
    {
        SCOPED_TRACE (up ? "wheel up" : "wheel down");
        home.dir.getChildFile (".config").deleteRecursively();
        writeSettingsFile ([&restored] (PluginSettings& s) { s.storePatch (0, restored.data()); });
        ASSERT_EQ (savedFirstPreset().first, restored);

        auto app = start();
        if (HasFatalFailure())
            return;
        const auto origin = app->editorOrigin (map.width(), map.height());
        const auto knob = map.centreOf (*map.get().getEditPage()->getControl (3).getKnob());
        app->movePointer ({ origin.x + knob.x, origin.y + knob.y });
        app->wheel (up);

        // The change reaches the disk a moment after it is made; the signal then writes all
        // that happened since.
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return savedFirstPreset().second != restored; }))
            << "the edit buffer on disk never changed; " << app->windowsOnScreen();
        app->signal (SIGTERM);
        ASSERT_TRUE (app->waitForExit()) << "it did not end; " << app->windowsOnScreen();
        EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();

        const auto [stored, edited] = savedFirstPreset();
        ASSERT_EQ (edited.size(), restored.size());
        EXPECT_EQ (stored, restored) << "the stored preset changed";
        std::vector<size_t> changed;
        for (size_t i = 8; i < edited.size(); ++i) // past the magic and checksum
            if (edited[i] != restored[i])
                changed.push_back (i);
        ASSERT_FALSE (changed.empty());
        for (auto i : changed)
            EXPECT_TRUE ((int) i >= pitch.offset && (int) i < pitch.offset + pitch.width)
                << "byte " << i << " changed, outside the OSC1 pitch field at " << pitch.offset;
    }
}
