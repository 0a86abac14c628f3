#include "ReceivedBackupSaver.h"

#include "BackupFiles.h"
#include "HoldingWindowComponent.h"
#include "PluginSettings.h"
#include "SafeFile.h"
#include "SaveTarget.h"

ReceivedBackupSaver::ReceivedBackupSaver (HoldingWindowComponent& w) : window (w) {}

ReceivedBackupSaver::~ReceivedBackupSaver() = default;

ReceivedBackupSaver::Image& ReceivedBackupSaver::keptFor (int command)
{
    return command == 45 ? setup : bulk;
}

const ReceivedBackupSaver::Image& ReceivedBackupSaver::keptFor (int command) const
{
    return command == 45 ? setup : bulk;
}

bool ReceivedBackupSaver::hasKept (int command) const
{
    return BackupFiles::savedSize (command) > 0 && keptFor (command) != nullptr;
}

void ReceivedBackupSaver::receive (int command, const uint8_t* data, size_t size)
{
    const auto bytes = BackupFiles::savedSize (command);
    if (data == nullptr || bytes == 0 || (int64_t) size < bytes)
        return;

    keptFor (command) = std::make_shared<const juce::MemoryBlock> (data, (size_t) bytes);
    if (onKeptChanged)
        onKeptChanged();

    // No dialog runs inside the link's timer tick that handed this over: the tick would stop
    // there, and every other answer's hand-over with it.
    juce::WeakReference<ReceivedBackupSaver> self (this);
    juce::MessageManager::callAsync ([self, command]
    {
        if (self != nullptr)
            self->saveKept (command);
    });
}

void ReceivedBackupSaver::discard (int command, const Image& which)
{
    // Only the backup the question was about: a newer one that arrived meanwhile stays.
    if (keptFor (command) != which)
        return;
    keptFor (command).reset();
    if (onKeptChanged)
        onKeptChanged();
}

void ReceivedBackupSaver::saveKept (int command)
{
    const auto image = keptFor (command);
    if (image == nullptr || BackupFiles::savedSize (command) == 0)
        return;

    // Everything used after the modal loop is held here, not reached through the window.
    juce::WeakReference<ReceivedBackupSaver> self (this);
    juce::Component::SafePointer<HoldingWindowComponent> alive (&window);
    auto& settings = window.getSettings();
    auto dialogs = window.shareFileDialogProvider();
    auto alerts = window.shareAlertPresenter();

    const auto request = BackupFiles::saveRequest (command, window.getDefaultPath());
    const auto chosen = dialogs->chooseFile (request);
    const auto what = juce::String (command == 45 ? "setup data" : "bulk data");

    if (! chosen.has_value())
    {
        if (self == nullptr)
            return;
        alerts->confirm ("The received " + what + " was not saved. Discard it?\nCancel keeps it: \"Save received " + what
                             + "\" saves it until new " + what + " arrives.",
                         [self, command, image] (bool discardIt)
                         {
                             if (discardIt && self != nullptr)
                                 self->discard (command, image);
                         });
        return;
    }

    const auto target = SaveTarget::withExtension (*chosen, request.filePattern.fromLastOccurrenceOf ("*", false, false));
    auto write = [self, alive, &settings, alerts, image, target, what]
    {
        const auto path = target.getFullPathName();
        if (alive != nullptr)
            alive->setDefaultPath (path);
        else
            settings.setString (SettingId::defaultPath, path);

        if (! SafeFile::writeReplacing (target, static_cast<const uint8_t*> (image->getData()), image->getSize()))
            alerts->showAlert ("Error", "Problem opening file");
        else if (self != nullptr && self->onSaved)
            self->onSaved ("Saved " + what + " to " + path);
    };

    if (! SaveTarget::needsReplaceQuestion (*chosen, target))
    {
        write();
        return;
    }

    // The answer comes later: only written while the editor, and with it the settings it
    // reaches, is still there.
    alerts->confirm (SaveTarget::replaceQuestion (target), [alive, write] (bool ok)
                     {
                         if (ok && alive != nullptr)
                             write();
                     });
}
