#pragma once

#include "AwaitedReplies.h"
#include "DeliveryKind.h"

#include <JuceHeader.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class MIDIProcessor;

// What the link does with a transfer the synthesizer completed: decodes and checks it, matches
// it with the request it answers, takes a patch over into the edit buffer, checks the status
// reply against the edit buffer, and queues what a page is to get for the timer's hand-over.
//
// Threads: takeIn runs on the worker; the delivery queue is filled by the worker and emptied by
// the timer under its own small lock.
class ReplyIntake
{
public:
    explicit ReplyIntake (MIDIProcessor& owner) : link (owner) {}

    // A parsed reply as the timer hands it to a page.
    struct Delivery
    {
        DeliveryKind kind = DeliveryKind::none;
        std::vector<uint8_t> data; // decoded, with the closing checksum
        int slot = -1;
        uint32_t session = 0;
        // No answer came for a request of the page, or a damaged one: kind and slot say what
        // it had asked for, and data is empty.
        ReplyFailure failure = ReplyFailure::none;
    };

    // Takes a completed transfer in and empties it (worker). `sentBeforeReply`: how many
    // requests had been sent when its first packet came in.
    void takeIn (uint8_t command, std::vector<uint8_t>& transfer, uint64_t sentBeforeReply);

    // A librarian request whose answer never came (or came damaged), queued so that its page
    // can say so after whatever did arrive before it (worker).
    void queueNotTaken (const AwaitedReply& asked, ReplyFailure why);

    // Everything queued since the last call, oldest first (timer).
    std::deque<Delivery> takeDeliveries();
    // What was queued goes nowhere (the editor closed, or the link starts afresh).
    void dropDeliveries();

private:
    // The answer for the edit buffer, with the edits made since it was asked for on top. False
    // when it was not taken; `text` then says why.
    bool takeOverPatch (const AwaitedReply& asked, const uint8_t* patch, juce::String& text);
    void checkStatus (const AwaitedReply* asked, const uint8_t* status);
    void queueDelivery (DeliveryKind kind, std::vector<uint8_t>&& data, int librarianSlot, uint32_t session);

    MIDIProcessor& link;

    // The synthesizer's checksum and the edit buffer's when the status check last sent the
    // edit buffer (worker).
    struct MismatchSeen
    {
        uint32_t synthCrc = 0, editCrc = 0;
        bool operator== (const MismatchSeen& o) const noexcept { return synthCrc == o.synthCrc && editCrc == o.editCrc; }
    };
    MismatchSeen lastResentOn;

    // Parsed replies for the timer, oldest first; a screenshot replaces the one before it.
    std::mutex deliveryLock;
    std::deque<Delivery> deliveries;

    JUCE_DECLARE_NON_COPYABLE (ReplyIntake)
};
