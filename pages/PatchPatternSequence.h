#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

#include "ReceivedBackupSaver.h"

class HoldingWindowComponent;
class CustomLook;

// The "Patch/Pattern/Sequence" librarian page. Until the librarian is built this is a plain
// page that takes the link's deliveries and drops the records; received backups are saved.
class PatchPatternSequence : public juce::Component
{
public:
    PatchPatternSequence (HoldingWindowComponent& window, CustomLook& look);
    ~PatchPatternSequence() override;

    void paint (juce::Graphics&) override;

    void storeReceivedPatch (const uint8_t* data, size_t size);
    void storeReceivedPatchBank (const uint8_t* data, size_t size);
    void storeReceivedPattern (const uint8_t* data, size_t size);
    void storeReceivedPatternBank (const uint8_t* data, size_t size);
    void storeReceivedSequence (const uint8_t* data, size_t size);
    void storeReceivedSequenceBank (const uint8_t* data, size_t size);
    void refreshRows();

    // Bulk (12) or setup (45) data the synthesizer sent: asks for a file and writes it.
    void saveReceivedBackup (int command, const uint8_t* data, size_t size);

private:
    HoldingWindowComponent& owner;
    ReceivedBackupSaver backupSaver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchPatternSequence)
};
