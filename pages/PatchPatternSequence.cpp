#include "PatchPatternSequence.h"

#include "HoldingWindowComponent.h"
#include "ThemeColour.h"

PatchPatternSequence::PatchPatternSequence (HoldingWindowComponent& window, CustomLook&)
    : owner (window), backupSaver (window)
{
}

PatchPatternSequence::~PatchPatternSequence() = default;

void PatchPatternSequence::paint (juce::Graphics& g)
{
    g.setColour (ThemeColour::textColourFor (owner.getThemeColour()));
    g.setFont (16.0f);
    g.drawText ("The patch, pattern and sequence librarian is not available in this build.",
                getLocalBounds(), juce::Justification::centred);
}

void PatchPatternSequence::storeReceivedPatch (const uint8_t*, size_t) {}
void PatchPatternSequence::storeReceivedPatchBank (const uint8_t*, size_t) { refreshRows(); }
void PatchPatternSequence::storeReceivedPattern (const uint8_t*, size_t) {}
void PatchPatternSequence::storeReceivedPatternBank (const uint8_t*, size_t) { refreshRows(); }
void PatchPatternSequence::storeReceivedSequence (const uint8_t*, size_t) {}
void PatchPatternSequence::storeReceivedSequenceBank (const uint8_t*, size_t) { refreshRows(); }
void PatchPatternSequence::refreshRows() {}

void PatchPatternSequence::saveReceivedBackup (int command, const uint8_t* data, size_t size)
{
    backupSaver.save (command, data, size);
}
