#pragma once

#include "AlertPresenter.h"
#include "FileDialogProvider.h"
#include "HoldingWindowComponent.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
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

// Puts a recorder and a script in place of the window's own alerts and file dialogs.
inline void scriptSeams (HoldingWindowComponent& window, RecordingAlerts*& alerts, ScriptedDialogs*& dialogs)
{
    auto a = std::make_unique<RecordingAlerts>();
    auto d = std::make_unique<ScriptedDialogs>();
    alerts = a.get();
    dialogs = d.get();
    window.setAlertPresenter (std::move (a));
    window.setFileDialogProvider (std::move (d));
}
