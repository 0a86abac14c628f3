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

// What the pages showed and asked, in order. Questions are answered at once with `answer`;
// with no answer set they stay open in `unanswered` until the test answers them.
class RecordingAlerts final : public AlertPresenter
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override { shown.emplace_back (title, text); }

    void confirm (const juce::String& text, std::function<void (bool)> onAnswer) override
    {
        asked.push_back (text);
        if (answer.has_value())
            onAnswer (*answer);
        else
            unanswered.push_back (std::move (onAnswer));
    }

    // Answers the oldest open question.
    void reply (bool ok)
    {
        auto onAnswer = std::move (unanswered.front());
        unanswered.pop_front();
        onAnswer (ok);
    }

    std::vector<std::pair<juce::String, juce::String>> shown;
    std::vector<juce::String> asked;
    std::optional<bool> answer = true;
    std::deque<std::function<void (bool)>> unanswered;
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
