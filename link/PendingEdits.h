#pragma once

#include "PatchEditLog.h"
#include "PluginSettings.h"

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

class MIDIProcessor;

// The edits the worker still owes the synthesizer or the edit buffer: knob moves and
// automation refused as busy, held until the link is free; a typed name handed over to be
// applied on the next pass; a patch the librarian sent to the program playing, which the edit
// buffer follows; and the log of edits that an awaited answer for the edit buffer must get on
// top.
//
// Threads: the hand-overs come from any thread and wait at most for a short copy; everything
// else runs on the worker.
class PendingEdits
{
public:
    explicit PendingEdits (MIDIProcessor& owner) : link (owner) {}

    // Worker: a knob move or automation record for the synthesizer. Refused as busy, it is
    // held and sent once the link is free; only the latest value of each parameter counts.
    void sendParameterRecord (const uint8_t* record, int source);
    void sendHeldParameterRecords();
    bool hasHeldRecords() const noexcept { return ! heldRecords.empty(); }
    size_t getNumHeldRecords() const noexcept { return heldCount.load(); }

    // Any thread, never refused: preset `presetIndex` takes the name (16 characters) on the
    // worker's next pass. Only the latest name waiting counts.
    void handOverName (int presetIndex, const char* chars) noexcept;
    bool isRenameDue() const noexcept { return renameDue.load(); }

    // Any thread: the patch just sent to the program playing, and how often the edit buffer
    // had been replaced whole before it went. The edit buffer takes it on the worker's next
    // pass unless a preset was chosen since.
    void handOverSentPatch (const uint8_t* patch, uint32_t replaceCount);

    // Worker: what was handed over, before the slot runs (the name was typed, and the patch
    // sent, before anything waiting there was asked for).
    void applyHandOvers();

    // Worker: the stored preset and the edit buffer take the name.
    void renamePreset (int presetIndex, const char* chars);

    // Worker: the mark an answer asked for now takes its edits from.
    uint64_t markEdits() const noexcept { return editLog.mark(); }
    void logObjectReset (int object);
    const PatchEditLog& getEditLog() const noexcept { return editLog; }
    // The edits no awaited answer needs any more go.
    void forgetUnneededEdits();

    // Nothing held, handed over or logged (only while neither the worker nor the timer runs).
    void clear();

private:
    bool editsAreLogged() const noexcept;
    void renameWaitingPreset();
    void followSentPatch();

    MIDIProcessor& link;

    // Edits to apply on top of an awaited patch for the edit buffer.
    PatchEditLog editLog;

    // Latest refused record of each parameter.
    struct HeldRecord
    {
        std::array<uint8_t, 4> record;
        int source;
    };
    std::map<int, HeldRecord> heldRecords;
    std::atomic<size_t> heldCount { 0 };

    std::mutex waitingNameLock;
    std::array<char, 17> waitingName {};
    int waitingNamePreset = -1;
    std::atomic<bool> renameDue { false };

    std::mutex sentPatchLock;
    std::array<uint8_t, PluginSettings::patchSize> sentPatch {};
    uint32_t sentPatchReplaceCount = 0;
    std::atomic<bool> sentPatchDue { false };

    JUCE_DECLARE_NON_COPYABLE (PendingEdits)
};
