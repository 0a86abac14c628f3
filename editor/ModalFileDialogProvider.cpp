#include "ModalFileDialogProvider.h"

std::optional<juce::File> ModalFileDialogProvider::chooseFile (const FileDialogRequest& request)
{
    juce::WildcardFileFilter filter (request.filePattern, {}, request.filterDescription);

    auto start = request.start;
    if (request.proposedName.isNotEmpty())
        start = (start.isDirectory() ? start : start.getParentDirectory()).getChildFile (request.proposedName);

    const int flags = (request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                    | juce::FileBrowserComponent::canSelectFiles;
    juce::FileBrowserComponent browser (flags, start, &filter, nullptr);

    // No parent: the dialog is a window of its own with the toolkit's default look, so the
    // editor's text colours never reach the file list.
    juce::FileChooserDialogBox box (request.title, request.instructions, browser, true,
                                    juce::Colour (backgroundColour), nullptr);

    const bool chosen = box.show (width, height);
    box.setVisible (false);

    if (! chosen)
        return std::nullopt;

    const auto file = browser.getSelectedFile (0);
    if (file == juce::File())
        return std::nullopt;
    return file;
}
