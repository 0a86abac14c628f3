#pragma once

#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "ScriptedSeams.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

// The editor window on a link in test mode with the simulated synth behind virtual ports;
// alerts and file dialogs are recorded and scripted.
class EditorTest : public ::testing::Test
{
protected:
    void TearDown() override { window.reset(); }

    HoldingWindowComponent& open()
    {
        window = std::make_unique<HoldingWindowComponent> (*harness.processor);
        scriptSeams (*window, alerts, dialogs);
        return *window;
    }

    PluginSettings& settings() { return harness.processor->pluginSettings; }
    MIDIProcessor& link() { return harness.link; }

    LinkHarness harness;
    std::unique_ptr<HoldingWindowComponent> window;
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
};
