#include "ReceivedBackupSaver.h"

#include "BackupFiles.h"
#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "PluginSettings.h"
#include "ReceivedBackups.h"
#include "SafeFile.h"
#include "SaveTarget.h"

ReceivedBackupSaver::ReceivedBackupSaver (HoldingWindowComponent& w)
    : window (w), backups (w.getProcessor().receivedBackups)
{
}

ReceivedBackupSaver::~ReceivedBackupSaver() = default;

void ReceivedBackupSaver::receive (int command, const uint8_t* data, size_t size)
{
    const auto bytes = BackupFiles::savedSize (command);
    if (data == nullptr || bytes == 0 || (int64_t) size < bytes)
        return;

    backups->keep (command, data, (size_t) bytes);

    // No dialog runs inside the link's timer tick that handed this over: the tick would stop
    // there, and every other answer's hand-over with it.
    juce::WeakReference<ReceivedBackupSaver> self (this);
    juce::MessageManager::callAsync ([self, command]
    {
        if (self != nullptr)
            self->saveKept (command);
    });
}

void ReceivedBackupSaver::saveKept (int command)
{
    const auto image = backups->kept (command);
    if (image == nullptr)
        return;

    // Everything used after the modal loop is held here, not reached through the window. The
    // answers act on the plug-in's backups even when this editor has gone meanwhile, but not
    // after the plug-in has.
    std::weak_ptr<ReceivedBackups> kept (backups);
    juce::Component::SafePointer<HoldingWindowComponent> alive (&window);
    auto& settings = window.getSettings();
    auto dialogs = window.shareFileDialogProvider();
    auto alerts = window.shareAlertPresenter();

    const auto request = BackupFiles::saveRequest (command, window.getDefaultPath());
    const auto chosen = dialogs->chooseFile (request);
    const auto what = juce::String (command == 45 ? "setup data" : "bulk data");

    if (! chosen.has_value())
    {
        // With the editor gone there is no one to ask: the backup stays for the next one.
        if (alive == nullptr)
            return;
        alerts->confirm ("The received " + what + " was not saved. Discard it?\nCancel keeps it: \"Save received " + what
                             + "\" saves it until new " + what + " arrives.",
                         [kept, command, image] (bool discardIt)
                         {
                             if (auto b = kept.lock(); b != nullptr && discardIt)
                                 b->discard (command, image);
                         });
        return;
    }

    const auto target = SaveTarget::withExtension (*chosen, request.filePattern.fromLastOccurrenceOf ("*", false, false));
    auto write = [kept, alive, &settings, alerts, command, image, target, what]
    {
        const auto path = target.getFullPathName();
        if (alive != nullptr)
            alive->setDefaultPath (path);
        else
            settings.setString (SettingId::defaultPath, path);

        if (! SafeFile::writeReplacing (target, static_cast<const uint8_t*> (image->getData()), image->getSize()))
            alerts->showAlert ("Error", "Problem opening file");
        else if (auto b = kept.lock())
            b->markSaved (command, image, "Saved " + what + " to " + path);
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
