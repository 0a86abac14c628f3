#include "ModalFileDialogProvider.h"

#include "DialogFolder.h"

namespace
{
// The browser's file box: its one direct child text editor.
juce::TextEditor* fileNameBoxOf (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;
    return nullptr;
}
} // namespace

std::optional<juce::File> ModalFileDialogProvider::chooseFile (const FileDialogRequest& request)
{
    juce::WildcardFileFilter filter (request.filePattern, {}, request.filterDescription);

    // Always a folder, so the file box holds only the name proposed for this dialog's own
    // file type and never the name of the last file used, which may be of another type.
    const auto folder = request.start.isDirectory() ? request.start
                                                    : DialogFolder::startFor (request.start.getFullPathName());
    const auto start = request.proposedName.isNotEmpty() ? folder.getChildFile (request.proposedName) : folder;

    const int flags = (request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                    | juce::FileBrowserComponent::canSelectFiles;
    juce::FileBrowserComponent browser (flags, start, &filter, nullptr);

    // When the file box loses the focus (to the Open button, say) the browser would put the
    // highlighted file's name back over what the user typed; what was typed is what is wanted.
    if (auto* box = fileNameBoxOf (browser))
        box->onFocusLost = nullptr;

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
