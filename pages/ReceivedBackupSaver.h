#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class HoldingWindowComponent;

// Keeps the last backup of each kind the synthesizer sent (bulk data, command 12; setup
// data, command 45) and writes it to a file the user chooses. A bulk backup takes many
// minutes to arrive, so it is kept until the next one of its kind arrives: a cancelled save
// asks whether to discard it, and it can be saved again as often as wanted.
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
    bool hasKept (int command) const;

    // Told when a backup is kept or discarded, and after a save with the text that says where.
    std::function<void()> onKeptChanged;
    std::function<void (const juce::String&)> onSaved;

private:
    using Image = std::shared_ptr<const juce::MemoryBlock>;
    Image& keptFor (int command);
    const Image& keptFor (int command) const;
    void discard (int command, const Image& which);

    HoldingWindowComponent& window;
    Image bulk, setup;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ReceivedBackupSaver)
};
