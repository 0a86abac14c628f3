#include "ReplyIntake.h"

#include "MIDIProcessor.h"
#include "PatchRecord.h"
#include "PluginSettings.h"
#include "RecordCrc.h"
#include "ReplyTable.h"
#include "ScreenshotDecoder.h"
#include "SysExProtocol.h"

#include <algorithm>

namespace
{
constexpr bool is (uint8_t command, SysExCommand name) noexcept { return command == (uint8_t) name; }

bool isScreenshotReply (uint8_t command) noexcept
{
    return is (command, SysExCommand::screenshot) || is (command, SysExCommand::screenshotCompressed);
}
} // namespace

void ReplyIntake::takeIn (uint8_t command, std::vector<uint8_t>& transfer, uint64_t sentBeforeReply)
{
    std::vector<uint8_t> data;
    data.swap (transfer);
    transfer.clear();

    const size_t n = data.size();
    if (n < 16)
        return;

    const size_t decoded = ReplyTable::decode (data.data(), n);
    data.resize (decoded);

    const auto* row = ReplyTable::find (command);
    if (row == nullptr)
        return;

    // A screenshot answers the one screenshot request; any other reply answers the oldest
    // awaited request of its kind, also when it arrives damaged (nothing else will come for it).
    std::optional<AwaitedReply> asked;
    if (isScreenshotReply (command))
    {
        link.screenshotOutstanding = false;
    }
    else
    {
        asked = link.awaited.take (command, sentBeforeReply);
        link.publishAwaited();
        if (link.awaited.takeLostEditBufferAnswer())
            link.playingPatchUnknown.store (true);
    }

    // What went wrong with an answer to the user's own request stays on the line until it has
    // been read. The link's own polls and screenshots, and the rest of an answer that nothing
    // awaits any more, pass like any routine text. Whatever became of a request the user made
    // takes the place of a failure held from an earlier one; the link's own asking again after
    // a lost answer does not sweep that loss off the line.
    const bool usersAnswer = asked && asked->route.destination != ReplyDestination::statusCheck;
    const bool userAsked = usersAnswer && asked->route.userAsked;
    auto say = [this, usersAnswer, userAsked] (const juce::String& text, bool failed)
    {
        if (failed && usersAnswer)
            link.setFailureText (text.toRawUTF8(), 0);
        else if (userAsked)
            link.setOutcomeText (text.toRawUTF8(), 0);
        else
            link.setStatusText (text, 0);
    };

    if (const auto result = ReplyTable::check (*row, data.data(), decoded); result != ReplyTable::Check::ok)
    {
        if (asked && asked->route.destination == ReplyDestination::editBuffer && ! asked->overtaken)
            link.playingPatchUnknown.store (true);
        say (result == ReplyTable::Check::wrongLength ? juce::String (ReplyTable::lengthErrorText (decoded, row->length))
                                                      : juce::String (ReplyTable::crcErrorText()),
             true);
        // Nothing else will come for the request: the page that asked says so, as it says a lapse.
        if (asked)
            queueNotTaken (*asked, ReplyFailure::damaged);
        return;
    }

    const uint8_t* body = data.data();
    juce::String text (row->text);
    bool failed = false;

    if (isScreenshotReply (command))
    {
        // The hand-over passes its data without the 4 checksum bytes at the end, so the
        // picture is given room for them.
        constexpr size_t screenSize = 4096;
        std::vector<uint8_t> image (screenSize + 4);
        size_t count = screenSize;
        if (is (command, SysExCommand::screenshot))
            std::copy (body, body + screenSize, image.begin());
        else
            count = decodeScreenshot (body, decoded - 4, image.data());

        if (count != screenSize)
            text = ReplyTable::screenshotSizeErrorText (count);
        else if (link.isEditorOpen())
            queueDelivery (DeliveryKind::screenshot, std::move (image), -1, link.editorSession.load());
    }
    else if (is (command, SysExCommand::status))
    {
        checkStatus (asked ? &*asked : nullptr, body);
    }
    else if (! asked)
    {
        // Nobody asked for it: it is stored nowhere.
        text.clear();
    }
    else if (asked->route.destination == ReplyDestination::editBuffer)
    {
        if (is (command, SysExCommand::patch))
            failed = ! takeOverPatch (*asked, body, text);
        else
            text.clear();
    }
    else if (AwaitedReplies::isPageDestination (asked->route.destination) && link.isEditorOpen()
             && asked->route.editorSession == link.editorSession.load())
    {
        queueDelivery (row->delivery, std::move (data), asked->route.slot, asked->route.editorSession);
    }
    else
    {
        // The page that asked has gone with its editor.
        text.clear();
    }

    if (text.isNotEmpty())
        say (text, failed);
}

bool ReplyIntake::takeOverPatch (const AwaitedReply& asked, const uint8_t* patch, juce::String& text)
{
    if (! isValidPatchRecord (patch))
    {
        text = "Received patch is not a valid patch: not taken";
        return false;
    }

    // Checked and copied under the store's lock, so no preset can be chosen in between. The
    // synthesizer applied the edits made since it was asked after it made this answer: they go
    // on top, so the edit buffer becomes what the synthesizer now holds.
    auto& settings = link.getPluginSettings();
    const auto& log = link.pendingEdits.getEditLog();
    bool editsKept = true;
    const bool taken = settings.withCurrentEditBuffer ([&] (uint8_t* editBuffer)
    {
        if (settings.getEditBufferReplaceCount() != asked.route.replaceCount)
            return false;
        std::array<uint8_t, PluginSettings::patchSize> next;
        std::copy (patch, patch + next.size(), next.begin());
        editsKept = log.applySince (asked.editMark, next.data());
        if (! editsKept)
            return false;
        std::copy (next.begin(), next.end(), editBuffer);
        return true;
    });

    if (! taken)
    {
        text = editsKept ? "Received patch not stored: another preset was chosen meanwhile"
                         : "Received patch not taken: too many edits made meanwhile";
        return false;
    }

    link.editBufferFollowsSynth (readU32At (patch, 4));
    return true;
}

void ReplyIntake::checkStatus (const AwaitedReply* asked, const uint8_t* status)
{
    // Only an answer to this link's own poll, and only while an editor is open: without one
    // the link leaves the synthesizer's patch alone.
    if (asked == nullptr || ! link.isEditorOpen())
        return;

    // What the synthesizer should hold is the edit buffer: knob moves reach both, so only a
    // difference they did not share (a rename, a refused or lost message, a patch changed on
    // the synthesizer) makes the link send it again. The reply tells the state in which the
    // poll found the synthesizer; a knob moved since is still on its way, so the edit buffer as
    // it was when the poll went out counts as well as the edit buffer now. While the
    // synthesizer's patch is on its way to the edit buffer, they differ for good reason.
    const auto synthCrc = ReplyTable::statusPatchCrc (status);
    if (link.awaited.awaits (ReplyDestination::editBuffer))
    {
        link.statusResendCount = 0;
    }
    else if (synthCrc == asked->editCrcAtSend || synthCrc == link.currentEditBufferCrc())
    {
        link.statusResendCount = 0;
        // They agree, however they came to: the edit buffer may be sent again when they differ.
        link.playingPatchUnknown.store (false);
    }
    else if (link.playingPatchUnknown.load())
    {
        // An answer for the edit buffer never came, so the synthesizer plays a patch the edit
        // buffer never got (a program chosen meanwhile): sending the edit buffer would
        // overwrite it. Its patch is asked for, as the click that lost its answer meant to.
        link.statusResendCount = 0;
        link.postRequest ((int) RequestKind::requestPatch, nullptr, 0, RequestSlot::Replace::never,
                          ReplyDestination::editBuffer);
    }
    else
    {
        // The first sends mend a lost or refused message. Five in a row after which the
        // synthesizer's patch and the edit buffer are still as they were show that a sixth
        // would change nothing either: typically the synthesizer stores them in a slot it does
        // not play (a new instance starts at program 0 while it plays another). Sending on would
        // only hold the cable and rewrite that slot every second for as long as the instance
        // runs, so the check rests until either side changes; a patch the user sends or the
        // link takes over starts the count afresh. The synthesizer's patch is not asked for:
        // that could lose the user's edits.
        const MismatchSeen seen { synthCrc, link.currentEditBufferCrc() };
        if (link.statusResendCount >= 5)
        {
            if (seen == lastResentOn)
                return;
            link.statusResendCount = 0;
        }
        // Not through queueRequest: this is the link's own send, not the user's.
        link.postRequest ((int) RequestKind::sendEditBuffer, nullptr, 0, RequestSlot::Replace::whenNoEditor,
                          ReplyDestination::nowhere);
        ++link.statusResendCount;
        lastResentOn = seen;
    }
}

void ReplyIntake::queueDelivery (DeliveryKind kind, std::vector<uint8_t>&& data, int librarianSlot, uint32_t session)
{
    if (kind == DeliveryKind::none)
        return;

    const std::lock_guard<std::mutex> sl (deliveryLock);
    // Only the newest picture of the screen is worth drawing.
    if (kind == DeliveryKind::screenshot)
        deliveries.erase (std::remove_if (deliveries.begin(), deliveries.end(),
                                          [] (const Delivery& d) { return d.kind == DeliveryKind::screenshot; }),
                          deliveries.end());
    deliveries.push_back ({ kind, std::move (data), librarianSlot, session });
    link.deliveryPending.store (true);
}

void ReplyIntake::queueNotTaken (const AwaitedReply& asked, ReplyFailure why)
{
    // The traffic line alone fades and names no slot. An edit-buffer request waits for a patch
    // too, but it is not the librarian's; one of a closed editor's pages lands nowhere.
    if (asked.route.destination != ReplyDestination::librarian)
        return;
    const auto* row = ReplyTable::find (asked.replyCommand);
    if (row == nullptr)
        return;

    const std::lock_guard<std::mutex> sl (deliveryLock);
    deliveries.push_back ({ row->delivery, {}, asked.route.slot, asked.route.editorSession, why });
    link.deliveryPending.store (true);
}

std::deque<ReplyIntake::Delivery> ReplyIntake::takeDeliveries()
{
    std::deque<Delivery> ready;
    const std::lock_guard<std::mutex> sl (deliveryLock);
    ready.swap (deliveries);
    link.deliveryPending.store (false);
    return ready;
}

void ReplyIntake::dropDeliveries()
{
    const std::lock_guard<std::mutex> sl (deliveryLock);
    deliveries.clear();
    link.deliveryPending.store (false);
}
