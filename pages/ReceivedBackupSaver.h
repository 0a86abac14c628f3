#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

class HoldingWindowComponent;

// Writes a backup the synthesizer sent (bulk data, command 12; setup data, command 45) to a
// file the user chooses. The old file is only replaced once the new one is completely
// written; a failure leaves it as it was and says so.
//
// The dialog is a modal loop inside the link's timer tick, and the host may close the editor
// meanwhile: nothing of the window is used after the dialog unless the window still exists.
class ReceivedBackupSaver
{
public:
    explicit ReceivedBackupSaver (HoldingWindowComponent& window);

    void save (int command, const uint8_t* data, size_t size);

private:
    HoldingWindowComponent& window;
};
