#pragma once

// The running Standalone on the display and where its editor's controls are, shared by the
// test files that drive the real binary.
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "PatchPatternSequence.h"
#include "PluginSettings.h"
#include "StandaloneProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Where the editor's controls are, found on an editor built here at the size the Standalone
// opens with (both start from the default settings).
class EditorMap
{
public:
    EditorMap()
        : editor (std::make_unique<HoldingWindowComponent> (*harness.processor))
    {
    }

    ~EditorMap() { editor.reset(); }

    int width() const { return editor->getWidth(); }
    int height() const { return editor->getHeight(); }

    // The centre of a control, relative to the editor's top left.
    StandaloneProcess::Point centreOf (juce::Component& c) const
    {
        const auto p = editor->getLocalArea (&c, c.getLocalBounds()).getCentre();
        return { p.x, p.y };
    }

    StandaloneProcess::Point tab (int index) const
    {
        return centreOf (*editor->getTabs()->getTabbedButtonBar().getTabButton (index));
    }

    HoldingWindowComponent& get() { return *editor; }

private:
    LinkHarness harness;
    std::unique_ptr<HoldingWindowComponent> editor;
};

// The running Standalone, its editor mapped.
class StandaloneOnScreen : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (map.width() > 0 && map.height() > 0); }

    std::unique_ptr<StandaloneProcess> start()
    {
        auto app = std::make_unique<StandaloneProcess> (KELVO_STANDALONE_BINARY, home.dir.getFullPathName().toStdString());
        EXPECT_TRUE (app->started());
        EXPECT_TRUE (app->waitForMainWindow());
        return app;
    }

    void clickInEditor (StandaloneProcess& app, StandaloneProcess::Point p)
    {
        const auto origin = app.editorOrigin (map.width(), map.height());
        app.click ({ origin.x + p.x, origin.y + p.y });
    }

    // "rename", the name typed and Enter, then "store": what the user did.
    void renameAndStore (StandaloneProcess& app, const std::string& name)
    {
        auto& page = *map.get().getEditPage();
        clickInEditor (app, map.centreOf (page.getRenameButton()));
        app.type (name);
        app.pressKey (StandaloneProcess::returnKey);
        StandaloneProcess::pause (300);
        clickInEditor (app, map.centreOf (page.getStoreButton()));
    }

    // Answers the question on screen by its key (Return: OK, Escape: Cancel). The box takes
    // the keyboard a moment after it shows, later on a slow machine: the key is pressed again
    // while the box stays.
    static bool answerQuestion (StandaloneProcess& app, unsigned long key)
    {
        StandaloneProcess::pause (300);
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            app.pressKey (key);
            if (StandaloneProcess::waitUntil (800, [&] { return ! app.hasWindowTitled ("Please confirm"); }))
                return true;
        }
        return false;
    }

    // The window's own title bar: "Options" at its left, the close button at its right.
    static constexpr int titleBarHeight = 26;
    void clickOptions (StandaloneProcess& app)
    {
        const auto w = app.mainWindowBounds();
        app.click ({ w.x + 8 + 30, w.y + 6 + (titleBarHeight - 8) / 2 });
    }

    void clickCloseButton (StandaloneProcess& app)
    {
        const auto w = app.mainWindowBounds();
        const int border = (w.width - map.width()) / 2;
        app.click ({ w.x + w.width - border - titleBarHeight / 2, w.y + border + titleBarHeight / 2 });
    }

    // An item of the Options menu, by its height above the menu's bottom edge (its last
    // item, "Reset to default state", is 12 up).
    void chooseFromMenu (StandaloneProcess& app, int fromMenuBottom)
    {
        clickOptions (app);
        ASSERT_TRUE (app.waitForWindowTitled ("menu"));
        const auto m = app.windowBounds ("menu");
        app.click ({ m.x + m.width / 2, m.y + m.height - fromMenuBottom });
    }

    juce::File settingsFile() const { return home.dir.getChildFile (".config/KelvoEditPlugin.settings"); }

    // A settings file as the Standalone would have left it, with the plug-in's state changed
    // as `change` says.
    void writeSettingsFile (const std::function<void (PluginSettings&)>& change) const
    {
        PluginSettings store;
        change (store);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*store.createXml(), state);
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile file (settingsFile(), juce::PropertiesFile::Options());
        file.setValue ("filterState", state.toBase64Encoding());
        ASSERT_TRUE (file.save());
    }

    // Preset 1's name as the settings file holds it, or why it can't be read.
    juce::String savedFirstPresetName() const
    {
        const auto file = settingsFile();
        auto doc = juce::parseXML (file);
        if (doc == nullptr)
            return "(no settings file)";
        for (auto* value : doc->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") != "filterState")
                continue;
            juce::MemoryBlock state;
            if (! state.fromBase64Encoding (value->getStringAttribute ("val")))
                return "(state not readable)";
            auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            if (xml == nullptr)
                return "(state not readable)";
            PluginSettings store;
            store.loadFromXml (*xml);
            return store.getPresetName (0).trimEnd();
        }
        return "(no state in the settings file)";
    }

    TempFolder home { "kelvo-standalone" };
    EditorMap map;
};
