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

// What the pages showed, in order. Confirmations are answered at once from `answers` ("OK"
// when it is empty), or, with holdAnswers set, kept waiting for answerWaiting as the real box
// keeps them until the user clicks.
class RecordingAlerts final : public AlertPresenter
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override { shown.emplace_back (title, text); }

    void confirm (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer) override
    {
        asked.emplace_back (title, text);
        if (holdAnswers)
        {
            waiting.push_back (std::move (onAnswer));
            return;
        }
        bool ok = true;
        if (! answers.empty())
        {
            ok = answers.front();
            answers.pop_front();
        }
        onAnswer (ok);
    }

    void answerWaiting (bool ok)
    {
        auto pending = std::move (waiting);
        waiting.clear();
        for (auto& answer : pending)
            answer (ok);
    }

    std::vector<std::pair<juce::String, juce::String>> shown, asked;
    std::deque<bool> answers;
    bool holdAnswers = false;
    std::vector<std::function<void (bool)>> waiting;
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
