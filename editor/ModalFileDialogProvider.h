#pragma once

#include "FileDialogProvider.h"

// The pages' file dialog: one modal dialog box of 600 x 500 pixels on a dark grey background,
// for one file of one pattern, with the overwrite warning on, starting at the given path.
// It runs a modal loop on the message thread and returns when the user has chosen or
// cancelled.
class ModalFileDialogProvider final : public FileDialogProvider
{
public:
    std::optional<juce::File> chooseFile (const FileDialogRequest& request) override;

    static constexpr int width = 600, height = 500;
    static constexpr juce::uint32 backgroundColour = 0xFF555555;
};
