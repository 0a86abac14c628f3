#pragma once

// What a parsed reply is, when the timer hands it to a page.
enum class DeliveryKind : int
{
    none = 0,
    patch = 1,
    patchBank = 2,
    setupData = 3,
    deviceInfo = 4,
    bulkData = 5,
    screenshot = 6,
    sequence = 7,
    pattern = 8,
    patternBank = 9,
    sequenceBank = 10
};

// Why an answer that a page asked for was not taken: none came, or it came damaged (cut
// short, or its checksum wrong).
enum class ReplyFailure : int
{
    none,
    lapsed,
    damaged
};
