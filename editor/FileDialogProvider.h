#pragma once

#include <JuceHeader.h>

#include <optional>

// One file chosen by the user, or nothing when the dialog was cancelled.
struct FileDialogRequest
{
    bool save = false;                 // save mode (overwrite warning on), else open one existing file
    juce::String title;                // "Save patch bank"
    juce::String instructions;         // "Please choose the filename and location..."
    juce::String filePattern;          // "*.bpatch"
    juce::String filterDescription;
    juce::File start;                  // the folder the dialog opens in
    juce::String proposedName;         // text for the file name box: a name of this dialog's file type, may be empty
};

// Where the pages' file dialogs go. The real provider shows the modal dialog box; tests
// script an answer or a cancel.
class FileDialogProvider
{
public:
    virtual ~FileDialogProvider() = default;
    virtual std::optional<juce::File> chooseFile (const FileDialogRequest& request) = 0;
};
