#include "ReceivedBackupSaver.h"

#include "BackupFiles.h"
#include "HoldingWindowComponent.h"
#include "PluginSettings.h"
#include "SafeFile.h"

ReceivedBackupSaver::ReceivedBackupSaver (HoldingWindowComponent& w) : window (w) {}

void ReceivedBackupSaver::save (int command, const uint8_t* data, size_t size)
{
    const auto bytes = BackupFiles::savedSize (command);
    if (data == nullptr || bytes == 0 || (int64_t) size < bytes)
        return;

    // Everything used after the modal loop is held here, not reached through the window.
    juce::Component::SafePointer<HoldingWindowComponent> alive (&window);
    auto& settings = window.getSettings();
    auto dialogs = window.shareFileDialogProvider();
    auto alerts = window.shareAlertPresenter();

    const auto chosen = dialogs->chooseFile (BackupFiles::saveRequest (command, window.getDefaultPath()));
    if (! chosen.has_value())
        return;

    const auto path = chosen->getFullPathName();
    if (alive != nullptr)
        alive->setDefaultPath (path);
    else
        settings.setString (SettingId::defaultPath, path);

    if (! SafeFile::writeReplacing (*chosen, data, (size_t) bytes))
        alerts->showAlert ("Error", "Problem opening file");
}
