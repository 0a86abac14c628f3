/*
 * Numbers the requests the link's one-request slot holds; 0 marks an empty slot, and the slot
 * stores and compares these values as plain ints.
 */
#pragma once

// The codes of the link's one-request slot.
enum class RequestKind : int
{
    none = 0,
    uploadFirmware = 1,
    requestBulk = 2,
    uploadBulk = 3,
    requestInfo = 4,
    requestStatus = 5,
    uploadSetup = 6,
    requestSetup = 7,
    requestPatch = 8,
    requestPatchBank = 9,
    requestPattern = 10,
    requestPatternBank = 11,
    requestSequence = 12,
    requestSequenceBank = 13,
    sendEditBuffer = 14,
    // Kinds 15, 18 and 19 are never let into the slot.
    shortMessage = 15,
    programChange = 16,
    resetPage = 17,
    parameterRecord = 18,
    refreshPanel = 19,
    loadPreset = 20,
    renamePreset = 21
};
