#pragma once

#include "AlertPresenter.h"
#include "FileDialogProvider.h"
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

// What the pages showed, in order.
class RecordingAlerts final : public AlertPresenter
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override { shown.emplace_back (title, text); }
    std::vector<std::pair<juce::String, juce::String>> shown;
};

// Answers the pages' file dialogs from a script; an empty script cancels.
class ScriptedDialogs final : public FileDialogProvider
{
public:
    std::optional<juce::File> chooseFile (const FileDialogRequest& request) override
    {
        asked.push_back (request);
        if (whileOpen)
            whileOpen();
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<juce::File>> answers;
    std::vector<FileDialogRequest> asked;
    // Runs inside the dialog, as the link's timer does during the real one's modal loop.
    std::function<void()> whileOpen;
};

// The editor window on a link in test mode with the simulated synth behind virtual ports;
// alerts and file dialogs are recorded and scripted.
class EditorTest : public ::testing::Test
{
protected:
    void TearDown() override { window.reset(); }

    HoldingWindowComponent& open()
    {
        window = std::make_unique<HoldingWindowComponent> (*harness.processor);
        auto a = std::make_unique<RecordingAlerts>();
        auto d = std::make_unique<ScriptedDialogs>();
        alerts = a.get();
        dialogs = d.get();
        window->setAlertPresenter (std::move (a));
        window->setFileDialogProvider (std::move (d));
        return *window;
    }

    PluginSettings& settings() { return harness.processor->pluginSettings; }
    MIDIProcessor& link() { return harness.link; }

    LinkHarness harness;
    std::unique_ptr<HoldingWindowComponent> window;
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
};
