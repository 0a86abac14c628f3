#pragma once

#include "AwaitedReplies.h"
#include "RequestKind.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The link's one-request slot: a kind and its payload, posted from any thread and run by the
// worker. Postings and the worker's take-out meet under one small lock; the worker runs from
// its own copy of the payload, so a posting that replaces the request meanwhile cannot change
// what is being sent. Every posting gets a new generation, and finishing a run empties the slot
// only when it still holds the request that was taken: a request posted during the run stays.
class RequestSlot
{
public:
    enum class Replace
    {
        whenNoEditor, // the general rule: refused while pending with an editor open, else replaces
        never         // the once-a-second status poll: never displaces a pending request
    };

    // Bytes of the setup data and the bulk image, and the rename buffer (16 name bytes and a
    // terminator).
    static constexpr size_t setupSize = 256;
    static constexpr size_t bulkSize = 3145728;
    static constexpr size_t renameSize = 17;

    // Kinds that enter the slot (not 15, 18, 19, which travel elsewhere).
    static bool isSlotKind (int kind) noexcept;

    // The payload checks of a posting. Kind 1 must be 7-bit bytes within the firmware sizes,
    // kind 6 exactly the setup size, kind 3 exactly the bulk size, kind 21 the rename buffer.
    static bool payloadAcceptable (int kind, const uint8_t* payload, size_t length) noexcept;

    // Kinds that carry no payload (given bytes are ignored).
    static bool takesNoPayload (int kind) noexcept;

    // Kinds that edit the plug-in's own presets and edit buffer (load, rename, reset page):
    // they run with no synthesizer output open, and what they would send waits for one.
    static bool runsWithoutOutput (int kind) noexcept;

    // Stores the request unless refused. `prepared` is the payload exactly as it is to be
    // kept (the caller packs setup data first). Returns false when refused.
    // `route` says where the answer goes, for a request that expects one.
    bool post (int kind, std::vector<uint8_t>&& prepared, bool editorOpen, Replace rule, const ReplyRoute& route = {});

    struct Taken
    {
        int kind = 0;
        uint64_t generation = 0;
        ReplyRoute route;
    };

    // Worker: the pending request, its payload swapped into `payloadOut`. The slot stays
    // pending (an open editor keeps seeing refusals) until finish(). Without an output only a
    // request that runs without one is taken.
    bool take (Taken& out, std::vector<uint8_t>& payloadOut, bool outputOpen = true);

    // Worker: empties the slot if it holds a request of that kind (one that cannot run).
    bool discardIf (int kind);

    // Worker: empties the slot if it still holds the request of that generation.
    void finish (uint64_t generation);

    // Empties the slot whatever it holds.
    void clear();

    // A copy of the waiting payload (kind 6 packed as it will go out).
    std::vector<uint8_t> copyPayload();

    // Where the pending request's answer goes; nowhere when none is pending.
    ReplyDestination getPendingDestination();

    bool isPending() const noexcept { return pending.load(); }
    int getKind() const noexcept { return kind.load(); }

private:
    std::mutex lock;
    std::vector<uint8_t> payload;
    std::atomic<int> kind { 0 };
    std::atomic<bool> pending { false };
    uint64_t generation = 0;
    ReplyRoute route;
};
