#include "PendingEdits.h"

#include "MIDIProcessor.h"
#include "PatchFieldMap.h"
#include "RecordCrc.h"

#include <algorithm>

//==============================================================================
// Knob moves and automation

void PendingEdits::sendParameterRecord (const uint8_t* record, int source)
{
    if (editsAreLogged())
        editLog.addParameter (record);

    const int key = record[0] * 128 + record[1];
    if (link.sendNRPN (record, source))
    {
        // Refused while a transfer goes out: the edit buffer has it, so the synthesizer must
        // get it too, as soon as the link is free. Only the latest value counts.
        heldRecords[key] = { { record[0], record[1], record[2], record[3] }, source };
    }
    else
    {
        heldRecords.erase (key);
    }
    heldCount.store (heldRecords.size());
}

void PendingEdits::sendHeldParameterRecords()
{
    if (heldRecords.empty() || link.isBusyAt (link.clock.nowMs()))
        return;

    for (auto it = heldRecords.begin(); it != heldRecords.end();)
    {
        if (link.sendNRPN (it->second.record.data(), it->second.source))
            break; // busy again: the rest wait
        it = heldRecords.erase (it);
    }
    heldCount.store (heldRecords.size());
}

//==============================================================================
// Hand-overs from other threads

void PendingEdits::handOverName (int presetIndex, const char* chars) noexcept
{
    if (chars == nullptr || presetIndex < 0 || presetIndex >= PluginSettings::numPresets)
        return;
    {
        const std::lock_guard<std::mutex> sl (waitingNameLock);
        std::copy (chars, chars + waitingName.size() - 1, waitingName.begin());
        waitingName.back() = 0;
        waitingNamePreset = presetIndex;
    }
    renameDue.store (true);
    link.wakeWorker();
}

void PendingEdits::handOverSentPatch (const uint8_t* patch, uint32_t replaceCount)
{
    {
        const std::lock_guard<std::mutex> pl (sentPatchLock);
        std::copy (patch, patch + sentPatch.size(), sentPatch.begin());
        sentPatchReplaceCount = replaceCount;
    }
    sentPatchDue.store (true);
    link.wakeWorker();
}

void PendingEdits::applyHandOvers()
{
    if (renameDue.exchange (false))
        renameWaitingPreset();
    if (sentPatchDue.exchange (false))
        followSentPatch();
}

void PendingEdits::renamePreset (int presetIndex, const char* chars)
{
    auto& settings = link.getPluginSettings();
    settings.setPresetNameChars (presetIndex, chars);
    if (editsAreLogged())
        editLog.addName (chars);
    std::array<uint8_t, PluginSettings::patchSize> editBuffer;
    settings.getEditBuffer (editBuffer.data());
    // The rename has just re-stamped the edit buffer: its header holds the checksum.
    link.lastSentPatchCrc.store (readU32At (editBuffer.data(), 4));
}

void PendingEdits::renameWaitingPreset()
{
    std::array<char, 17> name;
    int presetIndex;
    {
        const std::lock_guard<std::mutex> sl (waitingNameLock);
        name = waitingName;
        presetIndex = waitingNamePreset;
    }
    renamePreset (presetIndex, name.data());
}

void PendingEdits::followSentPatch()
{
    std::array<uint8_t, PluginSettings::patchSize> next;
    uint32_t replaceCount;
    {
        const std::lock_guard<std::mutex> pl (sentPatchLock);
        next = sentPatch;
        replaceCount = sentPatchReplaceCount;
    }
    const uint32_t sentCrc = readU32At (next.data(), 4);

    // Knob moves and automation refused while the patch goes out reach the synthesizer after
    // it, on top of it.
    for (const auto& held : heldRecords)
        applyParameterRecord (next.data(), held.second.record.data());

    auto& settings = link.getPluginSettings();
    const bool taken = settings.withCurrentEditBuffer ([&] (uint8_t* editBuffer)
    {
        // A preset chosen since: the synthesizer gets that preset after the patch.
        if (settings.getEditBufferReplaceCount() != replaceCount)
            return false;
        std::copy (next.begin(), next.end(), editBuffer);
        return true;
    });
    if (! taken)
        return;

    // An answer for the edit buffer asked before the send holds the patch the synthesizer
    // played before it, and its loss says nothing of what it plays now: the user's send has
    // replaced it, as "Send" does.
    if (editsAreLogged())
        editLog.addPatch (next.data());
    link.awaited.editBufferSentWhole();
    link.editBufferFollowsSynth (sentCrc);
}

//==============================================================================
// Edit log

bool PendingEdits::editsAreLogged() const noexcept { return link.awaited.awaits (ReplyDestination::editBuffer); }

void PendingEdits::logObjectReset (int object)
{
    if (editsAreLogged())
        editLog.addObjectReset (object);
}

void PendingEdits::forgetUnneededEdits()
{
    if (const auto oldest = link.awaited.oldestEditMark())
        editLog.dropBefore (*oldest);
    else
        editLog.clear();
}

void PendingEdits::clear()
{
    editLog.clear();
    heldRecords.clear();
    heldCount = 0;
    renameDue = false;
    sentPatchDue = false;
}
