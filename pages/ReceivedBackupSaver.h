#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class HoldingWindowComponent;
class ReceivedBackups;

// Writes the backups the synthesizer sent (bulk data, command 12; setup data, command 45) to
// files the user chooses. The backups themselves are kept by the plug-in (ReceivedBackups),
// not by this page-level helper: a cancelled save asks whether to discard one, and one kept
// can be saved again as often as wanted, from this editor or one opened later.
//
// The old file is only replaced once the new one is completely written; a failure leaves it
// as it was and says so. The save dialog is a modal loop in which the host may close the
// editor: nothing of the window is used after it unless the window still exists.
class ReceivedBackupSaver
{
public:
    explicit ReceivedBackupSaver (HoldingWindowComponent& window);
    ~ReceivedBackupSaver();

    // Keeps a copy and returns at once: the save dialog opens from the message loop, after
    // the link's timer tick that handed the backup over has ended.
    void receive (int command, const uint8_t* data, size_t size);

    // Asks for a file and writes the kept backup of this command's kind to it.
    void saveKept (int command);

private:
    HoldingWindowComponent& window;
    std::shared_ptr<ReceivedBackups> backups;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ReceivedBackupSaver)
};
