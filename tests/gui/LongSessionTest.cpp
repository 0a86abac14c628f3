/*
 * Drives a simulated half hour of user actions against the editor at cable speed and checks where
 * each answer and edit ends up. Each loop pass picks a weighted random action, may show its tab
 * first and perform it a moment later, and then steps the clock. After each step, watch() reads
 * new outgoing sends, then the commands the synth received, then the replies, in that order.
 * Accepted clicks wait as Awaited entries: the synth's commands mark them sent, matching replies
 * mark them answered, and each is checked once a grace period has passed. Knob moves are kept as
 * Move records and checked at quiet moments, along with models of stored presets, librarian slots
 * and the Firmware page text.
 */
#include "CableRateEditorTest.h"
#include "DeviceInfoText.h"
#include "LibrarianMode.h"
#include "ReplyLedger.h"
#include "RequestRefusal.h"

#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>

// Half an hour of a user at the cable's rate, from a fixed seed: requests of every kind from
// every page, preset buttons and the preset box, tab switches and knob moves (some aimed just
// after a status reply), with a person's gaps between them. Every answer is followed from the
// click to the place it must land; every knob move to the synth; every quiet moment (3 s with
// nothing asked) compares the edit buffer with the synth's patch.
class LongSession : public CableRateEditorTest
{
protected:
    // Where an answer must appear; checkDelivery chooses its comparison by this value.
    enum class Destination { editBuffer, librarianSlot, librarianBank, deviceInfo };

    // An accepted click that the synth must answer, and where the answer belongs.
    struct Awaited
    {
        // Timestamped label used in traces and fault messages.
        std::string what;
        uint8_t command = 0;    // what the synth must be asked
        // With -1, watchCommands matches the synth's command whatever its argument; with a bank
        // number, the synth's argument must equal it.
        int argument = -1;      // the bank asked for, or -1
        // bindReply gives a reply to the oldest sent, unanswered entry whose replyCommand equals
        // the reply's command.
        uint8_t replyCommand = 0;
        Destination destination = Destination::editBuffer;
        RecordKind kind = RecordKind::patch;
        // The librarian row read after any row click, so a single record is checked in the row
        // that was selected when it was asked for.
        int row = 0;
        // sentAt is set when the synth receives the command, and checkAt is the reply's arrival
        // plus deliveryGraceMs.
        uint32_t clickedAt = 0, sentAt = 0, checkAt = 0;
        // The preset choice count and current preset at click time; if either has changed by
        // delivery, an edit buffer answer is not compared.
        int presetChoices = 0, preset = 0;
        bool sent = false, answered = false;
        Bytes payload;
    };

    struct Move
    {
        // Clock time of the move, compared with a request's sentAt and with the times of sends.
        uint32_t at;
        // The record turnKnob returned; settleCheck treats its first two bytes as the control's
        // identity.
        std::array<uint8_t, 4> record;
        bool excused; // a PRESET or preset box choice replaced the synth's patch after it
    };

    // Faults of one kind: how many, and the first few in words.
    struct Faults
    {
        int count = 0;
        std::vector<std::string> examples;

        void add (const std::string& text)
        {
            // Counts every fault but keeps only the first six texts, so the failure message stays
            // short; the expectations test count.
            if (++count <= 6)
                examples.push_back (text);
        }

        std::string list() const
        {
            std::string out;
            for (auto& e : examples)
                out += "\n  " + e;
            return out;
        }
    };

    static constexpr uint32_t sessionMs = 30 * 60 * 1000;
    static constexpr uint32_t quietMs = 3000;
    // Time after a reply arrives before its destination is inspected, so the editor has a moment
    // to place it.
    static constexpr uint32_t deliveryGraceMs = 400;
    // Five minutes: an accepted click that has not been sent by then is recorded as never sent.
    static constexpr uint32_t sendTimeoutMs = 300000;
    // Up to twenty extra simulated minutes after the session, so that slow bank replies can
    // finish.
    static constexpr uint32_t finalWaitMs = 20 * 60 * 1000;

    // The order must match the weights array in the test, because the discrete distribution
    // returns an index into it; actionCount sizes that array.
    enum Action
    {
        request, presetButtonAction, presetBox, librarianPatch, librarianPatchBank, librarianPattern,
        librarianPatternBank, librarianSequence, librarianSequenceBank, deviceInfo, tabSwitch, knob,
        librarianRow, pause, actionCount
    };

    //==========================================================================================
    std::string clockText (uint32_t t) const
    {
        // Time since the session started, as minutes, seconds and milliseconds; 125043 ms prints
        // as 02:05.043.
        const uint32_t ms = t - startedAt;
        char text[32];
        std::snprintf (text, sizeof (text), "%02u:%02u.%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
        return text;
    }

    std::string now() const { return clockText (h.clock.nowMs()); }

    // KELVO_SESSION_TRACE=1 prints the session as it goes, to follow a fault back.
    void trace (const std::string& text) const
    {
        // Read once, on the first call; any nonempty value turns tracing on.
        static const bool on = juce::SystemStats::getEnvironmentVariable ("KELVO_SESSION_TRACE", {}).isNotEmpty();
        if (on)
            std::printf ("%s %s\n", now().c_str(), text.c_str());
    }

    static std::string kindName (RecordKind kind)
    {
        return kind == RecordKind::patch ? "patch" : kind == RecordKind::pattern ? "pattern" : "sequence";
    }

    // Where else an answer's bytes are to be found, for the message.
    std::string whereIs (const Bytes& payload)
    {
        std::string out;
        // Only a patch-sized answer can sit in the edit buffer or a stored preset, so those are
        // searched only in that case.
        if (payload.size() == (size_t) patchSize)
        {
            if (h.editBuffer() == payload)
                out += " the edit buffer holds it;";
            const auto presets = storedPresets();
            for (size_t i = 0; i < presets.size(); ++i)
                if (presets[i] == payload)
                    out += " stored preset " + std::to_string (i + 1) + " holds it;";
        }
        // Searches every librarian slot of each kind whose record size equals the answer's, and
        // lists every match.
        for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
            if (payload.size() == recordSize (kind))
                for (int row = 0; row < LibrarianSlots::slotCount (kind); ++row)
                    if (librarianSlot (kind, row) == payload)
                        out += " librarian " + kindName (kind) + " row " + std::to_string (row + 1) + " holds it;";
        return out.empty() ? " it is nowhere" : out;
    }

    //==========================================================================================
    // The user's side

    struct Outcome
    {
        bool refused = false;
        juce::String reason;
    };

    // A click that asks the link for something: refused with a reason (an alert or the
    // traffic line), or taken.
    Outcome clickAndSee (const std::function<void()>& clickIt)
    {
        // Alerts are counted before the click, so a new one shows that this click was refused.
        const size_t alertsBefore = alerts->shown.size();
        h.link.setStatusText ("", 1);
        clickIt();
        lastActionAt = h.clock.nowMs();
        ++actions;
        if (alerts->shown.size() > alertsBefore)
            return { true, alerts->shown.back().second };
        // The Edit page tells some refusals on the traffic line instead; any other text there
        // (a request said to wait its turn) is no refusal.
        const auto line = h.link.getStatusText (1);
        // Only these exact texts count as refusals; any other text on the line leaves the click
        // taken.
        for (const char* refusal : { RequestRefusal::busy, "Still receiving the reply to the last request",
                                     "Still sending data to the synthesizer", "No synthesizer output is open" })
            if (line == refusal)
                return { true, line };
        // An empty Outcome means the click was taken.
        return {};
    }

    void noteRefusal (const Outcome& o, const std::string& what)
    {
        trace (what + " refused: " + o.reason.toStdString());
        ++refusals;
        // Tallied by reason text for the summary line; a refusal with no reason is tallied under
        // the empty string as well.
        ++refusalReasons[o.reason.toStdString()];
        if (o.reason.isEmpty())
            silentRefusals.add (now() + " " + what + " was refused without a reason");
    }

    void await (Awaited a)
    {
        // Stamps the click time and preset state, which watchCommands and checkDelivery later
        // compare against.
        a.clickedAt = h.clock.nowMs();
        a.presetChoices = presetChoices;
        a.preset = settings().getCurrentPresetIndex();
        trace (a.what + " taken");
        awaited.push_back (std::move (a));
        ++accepted;
    }

    // About 70% of the time, and only when nothing is awaited and no transfer is going out, the
    // synth's patch is first replaced as if it were edited on the synth; the click always follows.
    void doRequest()
    {
        // Mostly the user has just changed the patch on the synth itself, while the link was
        // quiet, and asks for it.
        if (chance (0.7) && awaited.empty() && ! h.link.isSendingTransfer())
        {
            // A new patch on the synth replaces every knob move made so far there.
            h.sim.setCurrentPatch (freshPatch ("Synth Side " + std::to_string (seed % 1000), ++seed));
            // Every earlier move is excused, since its value was in a patch that has now been
            // replaced on the synth.
            for (auto& m : moves)
                m.excused = true;
        }
        clickForThePatch (edit->getRequestButton(), now() + " \"Request\"");
    }

    // "Request" and the PRESET buttons: the synth's patch is asked for the edit buffer.
    void clickForThePatch (juce::Button& button, const std::string& what, bool programChange = false)
    {
        const auto o = clickAndSee ([&button] { click (button); });
        if (o.refused)
            return noteRefusal (o, what);
        // Each taken PRESET click lets one later program change count in watchSends.
        if (programChange)
            ++programChangesDue;
        Awaited a;
        a.what = what;
        // The request command and reply command for the synth's current patch; Request and PRESET
        // both use this pair.
        a.command = 20;
        a.replyCommand = 50;
        a.destination = Destination::editBuffer;
        await (a);
    }

    void doPresetButton()
    {
        const int number = uniform (1, 5);
        clickForThePatch (presetButton (number), now() + " PRESET " + std::to_string (number), true);
    }

    void doPresetBox()
    {
        // Drawing from one fewer than the number of presets and shifting past the current one
        // gives a uniform choice among the others: with current preset 2, a draw of 2 becomes 3
        // and a draw of 1 stays 1.
        int index = uniform (0, PluginSettings::numPresets - 2);
        if (index >= settings().getCurrentPresetIndex())
            ++index;
        const auto o = clickAndSee ([this, index] { choosePreset (index); });
        if (o.refused)
            return noteRefusal (o, now() + " preset box");
        trace ("preset box " + std::to_string (index + 1) + " taken");
        // No Awaited entry is made, because a preset choice sends a patch rather than asking for
        // one. One more patch send is expected, and presetChoices makes older edit buffer answers
        // not comparable.
        ++presetChoices;
        ++patchSendsDue;
        ++accepted;
    }

    void doLibrarianRequest (RecordKind kind, bool bank)
    {
        const int banks = kind == RecordKind::patch ? KelvoSim::patchBanks
                        : kind == RecordKind::pattern ? KelvoSim::patternBanks : KelvoSim::sequenceBanks;
        // Bank numbers are zero-based here; chooseLibrarian gets the one-based number, or 1 for
        // single requests.
        const int bankNumber = bank ? uniform (0, banks - 1) : -1;
        chooseLibrarian (kind, bank, bank ? bankNumber + 1 : 1);
        // Some single requests keep the currently selected row; others pick a random row first.
        if (! bank && chance (0.6))
            clickLibrarianRow (uniform (0, LibrarianSlots::slotCount (kind) - 1));

        Awaited a;
        a.kind = kind;
        // The row is read after any selection, so it is the row the answer must land in.
        a.row = librarian->getCurrentRow();
        a.what = now() + " librarian " + (bank ? std::string ("bank ") + std::to_string (bankNumber) + " of " + kindName (kind) + "s"
                                              : std::string ("single ") + kindName (kind) + " into row " + std::to_string (a.row + 1));
        const int single = recordCommandFor (kind); // 50, 55, 60
        // Both commands follow from the single reply command. With 55, a single request sends 25
        // and expects 55, while a bank request sends 26 and expects 56.
        a.command = (uint8_t) (bank ? (single - 50) + 21 : (single - 50) + 20);
        a.argument = bankNumber;
        a.replyCommand = (uint8_t) (bank ? single + 1 : single);
        a.destination = bank ? Destination::librarianBank : Destination::librarianSlot;

        // The description is built before the click, so a refusal can be reported with it.
        const auto o = clickAndSee ([this] { click (librarian->requestButton); });
        if (o.refused)
            return noteRefusal (o, a.what);
        await (a);
    }

    void doDeviceInfo()
    {
        const auto o = clickAndSee ([this] { click (firmware->getGetInfoButton()); });
        const auto what = now() + " \"Get Kelvo info\"";
        if (o.refused)
            return noteRefusal (o, what);
        // The model is refreshed at the click, so later settles compare against the page's current
        // text until the answer is checked.
        infoModel = firmware->getInfoText();
        // Lets checkDelivery skip an older info answer once a newer click may have replaced the
        // page text.
        lastInfoClick = h.clock.nowMs();
        Awaited a;
        a.what = what;
        a.command = 14;
        a.replyCommand = 42;
        a.destination = Destination::deviceInfo;
        await (a);
    }

    void doKnob (bool aimed)
    {
        // Only the controls collected at the test's start, whose binding maps into the synth's
        // patch.
        const int control = knobControls[(size_t) uniform (0, (int) knobControls.size() - 1)];
        auto* slider = edit->getControl (control).getKnob();
        int value = (int) slider->getValue();
        // Up to ten draws to get a value that differs from the knob's current one; if all ten
        // match it, the move repeats the current value.
        for (int tries = 0; tries < 10 && value == (int) slider->getValue(); ++tries)
            value = uniform ((int) slider->getMinimum(), (int) slider->getMaximum());
        const auto record = turnKnob (control, value);
        lastActionAt = h.clock.nowMs();
        ++actions;
        ++knobMoves;
        aimedMoves += aimed ? 1 : 0;
        // Starts unexcused; a later program change, patch send or synth-side patch may excuse it.
        moves.push_back ({ h.clock.nowMs(), record, false });
        trace ("knob " + describe (record) + (aimed ? " (aimed)" : ""));
    }

    // The tab an action needs, or -1 for actions that work on any tab, namely the tab switch and
    // the pause.
    int tabFor (int action) const
    {
        switch (action)
        {
            case request: case presetButtonAction: case presetBox: case knob: return editTab;
            case librarianPatch: case librarianPatchBank: case librarianPattern: case librarianPatternBank:
            case librarianSequence: case librarianSequenceBank: case librarianRow: return librarianTab;
            case deviceInfo: return firmwareTab;
            default: return -1;
        }
    }

    void perform (int action)
    {
        switch (action)
        {
            case request:               doRequest(); break;
            case presetButtonAction:    doPresetButton(); break;
            case presetBox:             doPresetBox(); break;
            case librarianPatch:        doLibrarianRequest (RecordKind::patch, false); break;
            case librarianPatchBank:    doLibrarianRequest (RecordKind::patch, true); break;
            case librarianPattern:      doLibrarianRequest (RecordKind::pattern, false); break;
            case librarianPatternBank:  doLibrarianRequest (RecordKind::pattern, true); break;
            case librarianSequence:     doLibrarianRequest (RecordKind::sequence, false); break;
            case librarianSequenceBank: doLibrarianRequest (RecordKind::sequence, true); break;
            case deviceInfo:            doDeviceInfo(); break;
            case knob:                  doKnob (false); break;
            case librarianRow:
                // The row count comes from the librarian's current mode, so the clicked row is in
                // range for the kind shown.
                clickLibrarianRow (uniform (0, LibrarianSlots::slotCount (toRecordKind (librarian->getMode())) - 1));
                break;
            case tabSwitch:
            {
                // Skipping the current tab index picks one of the other tabs: with tab 1 shown,
                // draws 0, 1 and 2 become 0, 2 and 3.
                int tab = uniform (0, 2);
                if (tab >= window->getCurrentTabIndex())
                    ++tab;
                showTab (tab);
                trace ("tab " + std::to_string (tab));
                break;
            }
            default: break;
        }
    }

    //==========================================================================================
    // The watch after every 10 ms

    void watch()
    {
        const uint32_t t = h.clock.nowMs();
        // Sends are read before commands and replies, so the moves they excuse are marked before
        // any answer from this step is checked.
        watchSends();
        watchCommands();

        for (auto& r : ledger.take (h.received))
        {
            // Replies with command 62 count as status replies and are never bound to a click. At
            // most one aimed move is pending at a time; it is scheduled only on the Edit tab with
            // no delayed action, 10% of the time, 0 to 50 ms after the reply.
            if (r.command == 62)
            {
                ++statusReplies;
                // Now and then the user's hand is on a knob just as the status reply comes in.
                if (aimedAt == 0 && window->getCurrentTabIndex() == editTab && pendingAction < 0 && chance (0.1))
                    aimedAt = r.at + (uint32_t) uniform (0, 50);
                continue;
            }
            // Replies 40 and 43 are not tracked as answers to any click.
            if (r.command == 40 || r.command == 43)
                continue;
            bindReply (std::move (r));
        }

        for (auto it = awaited.begin(); it != awaited.end();)
        {
            // An answered entry is checked only once the clock has reached its checkAt.
            if (it->answered && ! isBefore (t, it->checkAt))
            {
                checkDelivery (*it);
                it = awaited.erase (it);
            }
            else if (! it->sent && t - it->clickedAt > sendTimeoutMs)
            {
                // (A request that went out is answered in the end: the synth answers everything
                // in order, however long the queue on the cable.)
                neverSent.add (it->what + ": taken, but never sent to the synth");
                it = awaited.erase (it);
            }
            else
                ++it;
        }

        // A settle needs no awaited answer, no delayed action, 3 s since the last action and no
        // transfer going out. settledSinceAction limits it to one per quiet stretch.
        if (awaited.empty() && pendingAction < 0 && t - lastActionAt >= quietMs && ! h.link.isSendingTransfer()
            && ! settledSinceAction)
        {
            settleCheck();
            settledSinceAction = true;
        }
        // An action within the window re-arms the check for the next quiet stretch.
        if (t - lastActionAt < quietMs)
            settledSinceAction = false;
    }

    // Program changes and patch sends that replace the synth's patch: a knob move made before
    // one went out is legitimately gone from the synth.
    void watchSends()
    {
        // sentSeen keeps the position in the sent log, so each outgoing message is examined once.
        for (; sentSeen < h.sent.size(); ++sentSeen)
        {
            const auto& s = h.sent[sentSeen];
            // A two-byte MIDI program change on any channel.
            const bool programChange = s.bytes.size() == 2 && (s.bytes[0] & 0xF0) == 0xC0;
            // A system exclusive message whose byte 7 is 50 and byte 8 is 'G' or 'J' is taken as
            // the start of a patch send.
            const bool patchSendStarts = s.bytes.size() > 9 && s.bytes[0] == 0xF0 && s.bytes[7] == 50
                                         && (s.bytes[8] == 'G' || s.bytes[8] == 'J');
            // Only as many sends as the session caused are counted, so other sends of the same
            // shape excuse no moves.
            int& due = programChange ? programChangesDue : patchSendsDue;
            if ((programChange || patchSendStarts) && due > 0)
            {
                --due;
                trace (programChange ? "program change out" : "patch send starts");
                // Moves made at or before the send's time are excused; later moves must still
                // reach the synth.
                for (auto& m : moves)
                    if (! isBefore (s.at, m.at))
                        m.excused = true;
            }
        }
    }

    // The synth is asked in the order of the clicks: each request command it receives belongs
    // to the oldest accepted click not yet sent.
    void watchCommands()
    {
        const auto& commands = h.sim.receivedCommands();
        for (; commandsSeen < commands.size(); ++commandsSeen)
        {
            const auto c = commands[commandsSeen];
            // Commands 16 and 17 are not matched to clicks.
            if (c.command == 16 || c.command == 17)
                continue;
            // The oldest unsent entry with the same command and, for banks, the same argument.
            auto match = std::find_if (awaited.begin(), awaited.end(), [&] (const Awaited& a)
                                       { return ! a.sent && a.command == c.command && (a.argument < 0 || a.argument == c.argument); });
            if (match == awaited.end())
            {
                strayCommands.add (now() + " the synth was asked for command " + std::to_string (c.command)
                                   + " by no click of the session");
                continue;
            }
            // Clicks before it that never went out were dropped.
            for (auto it = awaited.begin(); it != match;)
            {
                // Entries ahead of the match that were already sent stay, still waiting for their
                // replies.
                if (! it->sent)
                {
                    neverSent.add (it->what + ": accepted, but a later click's request went out first and it never did");
                    it = awaited.erase (it);
                }
                else
                    ++it;
            }
            // sentAt is the clock time at which the synth had the command; it decides which knob
            // moves lie on top of the answer.
            match->sent = true;
            match->sentAt = h.clock.nowMs();
        }
    }

    void bindReply (ReplyLedger::Reply r)
    {
        // Replies are bound in order, to the oldest sent, unanswered entry with the same reply
        // command.
        auto match = std::find_if (awaited.begin(), awaited.end(), [&] (const Awaited& a)
                                   { return a.sent && ! a.answered && a.replyCommand == r.command; });
        if (match == awaited.end())
        {
            unmatchedReplies.add (clockText (r.at) + " a reply of command " + std::to_string (r.command) + " answered no tracked click");
            return;
        }
        match->answered = true;
        match->checkAt = r.at + deliveryGraceMs;
        match->payload = std::move (r.payload);
    }

    // The answer is where it was asked for, a moment after it came in.
    void checkDelivery (const Awaited& a)
    {
        ++answersChecked;
        switch (a.destination)
        {
            case Destination::editBuffer:
            {
                // A PRESET click or preset box choice since this click means the edit buffer may
                // rightly hold something else.
                if (a.presetChoices != presetChoices || a.preset != settings().getCurrentPresetIndex())
                {
                    ++answersNotComparable; // a preset chosen since holds the edit buffer now
                    return;
                }
                // The knobs turned since the request went out stay on top of the answer.
                Bytes expected = a.payload;
                // Moves after sentAt are applied in recorded order, so a later move of the same
                // control replaces an earlier one. A move at sentAt + 10 is applied to the answer;
                // one at sentAt − 10 is not.
                for (auto& m : moves)
                    if (isBefore (a.sentAt, m.at))
                        expected = withRecord (expected, m.record);
                const auto buffer = h.editBuffer();
                // Separates an answer that erased later edits from one that did not land at all.
                if (buffer == a.payload && buffer != expected)
                    overwrittenEdits.add (a.what + ": its answer took the edit buffer without the knob moves made since it was asked");
                else if (buffer != expected)
                    misplaced.add (a.what + ": the answer \"" + nameOf (a.payload) + "\" is not in the edit buffer ("
                                   + sameBytes (buffer, expected).message() + ");" + whereIs (a.payload));
                trace (a.what + " answered");
                return;
            }
            case Destination::librarianSlot:
            {
                const auto slot = librarianSlot (a.kind, a.row);
                if (slot != a.payload)
                    misplaced.add (a.what + ": the answer \"" + nameOf (a.payload) + "\" is not in " + kindName (a.kind) + " row "
                                   + std::to_string (a.row + 1) + " (it holds \"" + nameOf (slot) + "\");" + whereIs (a.payload));
                // The model takes the slot's actual bytes even when they are wrong, so the same
                // difference is not reported again as a stray write at the next settle.
                model.store (a.kind, a.row, slot.data());
                return;
            }
            case Destination::librarianBank:
            {
                const auto bank = librarianBank (a.kind);
                if (bank != a.payload)
                    misplaced.add (a.what + ": the bank is not in the librarian's " + kindName (a.kind) + " slots ("
                                   + sameBytes (bank, a.payload).message() + ")");
                // As for single slots, the model follows the librarian's actual bank contents
                // after the check.
                model.storeBank (a.kind, bank.data());
                return;
            }
            case Destination::deviceInfo:
            {
                const auto text = firmware->getInfoText();
                // A newer Get info click after this one means this answer's text may already be
                // replaced, so it is not compared.
                if (isBefore (a.clickedAt, lastInfoClick))
                    ++answersNotComparable;
                else if (text != DeviceInfoText::build (a.payload.data(), a.payload.size()))
                    misplaced.add (a.what + ": the device information is not on the Firmware page");
                infoModel = text;
                return;
            }
        }
    }

    // 3 s with nothing asked: the synth and the edit buffer agree, every knob move since the
    // last such moment is in both, and nothing changed that nobody asked to change.
    void settleCheck()
    {
        ++settles;
        trace ("settle");
        const auto buffer = h.editBuffer();
        const auto& synth = h.sim.currentPatch();
        if (buffer != synth)
            settleDiffers.add (now() + " the edit buffer and the synth's patch differ (" + sameBytes (buffer, synth).message() + ")");

        std::set<std::pair<int, int>> seen;
        // Goes newest first, from the end down to movesChecked. The first move seen for each pair
        // of the record's first two bytes is the one that counts; older moves for the same pair
        // are skipped.
        for (size_t i = moves.size(); i-- > movesChecked;)
        {
            const auto& m = moves[i];
            // An excused move still marks its pair as seen, so an earlier unexcused move of the
            // same control is not checked either.
            if (! seen.insert ({ m.record[0], m.record[1] }).second || m.excused)
                continue;
            const bool inSynth = holds (synth, m.record), inBuffer = holds (buffer, m.record);
            if (! inSynth || ! inBuffer)
                lostMoves.add (clockText (m.at) + " knob move " + describe (m.record) + " lost: "
                               + (inSynth ? "" : "not in the synth's patch ") + (inBuffer ? "" : "not in the edit buffer"));
        }
        // The next settle looks only at moves made after this one.
        movesChecked = moves.size();

        // Stored presets must equal the model from the last settle; any difference is reported
        // once, and then the model is updated.
        const auto presets = storedPresets();
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i] != presetsModel[i])
                storedChanged.add (now() + " stored preset " + std::to_string (i + 1) + " changed to \"" + nameOf (presets[i])
                                   + "\" without \"store\"");
        presetsModel = presets;

        for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
            for (int row = 0; row < LibrarianSlots::slotCount (kind); ++row)
            {
                const auto slot = librarianSlot (kind, row);
                // Each slot is compared with the model that checkDelivery and earlier settles keep
                // up to date.
                if (! std::equal (slot.begin(), slot.end(), model.slot (kind, row)))
                {
                    strayWrites.add (now() + " librarian " + kindName (kind) + " row " + std::to_string (row + 1) + " changed to \""
                                     + nameOf (slot) + "\" with no request of it");
                    model.store (kind, row, slot.data());
                }
            }
        // The Firmware page text may change only through a checked info answer, which refreshes
        // infoModel.
        if (firmware->getInfoText() != infoModel)
        {
            strayWrites.add (now() + " the Firmware page's information changed with no request of it");
            infoModel = firmware->getInfoText();
        }
    }

    //==========================================================================================
    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }
    // True with probability p. It draws from the same generator, so the whole session follows from
    // the fixed seed.
    bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; }

    // A fixed seed makes the same session run every time.
    std::mt19937 rng { 0x4B3621u };
    // Incremented each time doRequest makes a synth-side patch.
    uint32_t seed = 1;
    ReplyLedger ledger;
    std::deque<Awaited> awaited;
    std::vector<Move> moves;
    // Positions in the moves, sent and command logs that have already been handled.
    size_t movesChecked = 0, sentSeen = 0, commandsSeen = 0;
    std::vector<int> knobControls;
    LibrarianSlots model;
    std::vector<Bytes> presetsModel;
    juce::String infoModel;

    // An aimedAt of 0 means no aimed move is scheduled.
    uint32_t startedAt = 0, lastActionAt = 0, lastInfoClick = 0, aimedAt = 0;
    // The action waiting for its tab to be shown, or -1 when there is none; pendingAt is when it
    // runs.
    int pendingAction = -1;
    uint32_t pendingAt = 0;
    bool settledSinceAction = false;
    // programChangesDue and patchSendsDue count the sends still expected from PRESET clicks and
    // preset box choices.
    int presetChoices = 0, programChangesDue = 0, patchSendsDue = 0;

    int actions = 0, accepted = 0, refusals = 0, knobMoves = 0, aimedMoves = 0, statusReplies = 0;
    int answersChecked = 0, answersNotComparable = 0, settles = 0;
    std::map<std::string, int> refusalReasons;
    Faults misplaced, overwrittenEdits, strayWrites, neverSent, unanswered, silentRefusals, storedChanged, lostMoves, settleDiffers,
        strayCommands, unmatchedReplies;
};

TEST_F (LongSession, EveryAnswerLandsWhereAskedAndNoEditIsLost)
{
    // The panel's object knobs whose parameter the synth keeps in its patch.
    for (int n = 1; n <= 33; ++n)
        if (auto* k = edit->getControl (n).getKnob(); k != nullptr && k->getMaximum() > k->getMinimum())
        {
            // The first binding's object and parameter numbers decide whether the synth keeps this
            // knob's value in its patch.
            auto& b = edit->getControl (n).getBinding (0);
            // auto deduces a value, so the probe writes into scratch and leaves the synth's patch
            // alone.
            auto scratch = h.sim.currentPatch();
            if (SimFieldMap::apply (scratch.data(), b.getObjectNumber(), b.getParameterNumber(), 64, 0))
                knobControls.push_back (n);
        }
    // At least ten usable knobs are needed for the knob moves to vary.
    ASSERT_GE (knobControls.size(), 10u);

    // The models start from the editor's state before any action.
    for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
        model.storeBank (kind, librarianBank (kind).data());
    presetsModel = storedPresets();
    infoModel = firmware->getInfoText();
    startedAt = lastActionAt = h.clock.nowMs();
    // From here on, watch runs after every step, including during the final wait.
    afterStep = [this] { watch(); };

    // Request, PRESET, preset box, librarian patch, patch bank, pattern, pattern bank, sequence,
    // sequence bank, device info, tab switch, knob, librarian row, pause. A patch bank takes
    // 90 s and a sequence bank 160 s: a user asks for them now and then, not every minute.
    const double weights[actionCount] { 14, 12, 5, 7, 0.6, 4, 1, 1, 0.25, 3, 8, 25, 3, 5 };
    // The weights sum to 88.85, so a knob move comes up about 25/88.85, or 28%, of the time and a
    // sequence bank 0.25/88.85, under 0.3%.
    std::discrete_distribution<int> pick (std::begin (weights), std::end (weights));
    // The first action comes two seconds in.
    uint32_t nextAt = startedAt + 2000;
    // Wall-clock start, used only for the real time shown in the summary.
    const auto realStart = juce::Time::getMillisecondCounterHiRes();

    while (h.clock.nowMs() - startedAt < sessionMs)
    {
        const uint32_t t = h.clock.nowMs();
        // A delayed action runs once its time comes; no new action is picked while it waits.
        if (pendingAction >= 0 && ! isBefore (t, pendingAt))
        {
            perform (pendingAction);
            pendingAction = -1;
        }
        else if (pendingAction < 0 && ! isBefore (t, nextAt))
        {
            const int action = pick (rng);
            const double r = std::uniform_real_distribution<double> (0.0, 1.0) (rng);
            // A pause waits 4 to 12 s. Otherwise the gap is 200 ms plus 9800 ms times r squared,
            // which favors short gaps: r = 0.5 gives 2650 ms and r = 1 gives 10 s.
            nextAt = t + (action == pause ? (uint32_t) uniform (4000, 12000) : 200 + (uint32_t) (9800.0 * r * r));
            const int tab = tabFor (action);
            if (tab >= 0 && window->getCurrentTabIndex() != tab)
            {
                // The page first, then the click a moment later.
                showTab (tab);
                trace ("tab " + std::to_string (tab));
                pendingAction = action;
                pendingAt = t + (uint32_t) uniform (300, 1200);
                // The next pick moves back by the same delay, so the gap after the delayed action
                // is kept.
                nextAt += pendingAt - t;
            }
            else
                perform (action);
        }
        // The aimed move happens only if the Edit tab is still shown and no action is delayed;
        // otherwise it is dropped.
        if (aimedAt != 0 && ! isBefore (t, aimedAt))
        {
            if (window->getCurrentTabIndex() == editTab && pendingAction < 0)
                doKnob (true);
            aimedAt = 0;
        }
        // Advances the simulated clock; afterStep then calls watch.
        step();
    }

    // The last answers come in, then a last quiet moment is checked.
    runUntil ([&] { return awaited.empty() && h.clock.nowMs() - lastActionAt >= quietMs && ! h.link.isSendingTransfer(); },
              finalWaitMs);
    // Reached after the final wait of up to twenty simulated minutes for the queue to empty and a
    // quiet moment to pass. Clearing afterStep stops watch, so the last settle and the reports see
    // a fixed state.
    afterStep = nullptr;
    // The last settle runs only if every answer came in.
    if (awaited.empty())
        settleCheck();
    // Leftover entries: sent ones never got their answer, and unsent ones never went out.
    for (auto& a : awaited)
        (a.sent ? unanswered : neverSent).add (a.what + (a.sent ? ": asked, but its answer never came in" : ": taken, but never sent"));

    // Refusal reasons are joined with their counts for the summary, in the map's sorted order.
    std::string reasons;
    for (auto& [reason, n] : refusalReasons)
        reasons += (reasons.empty() ? "" : ", ") + std::to_string (n) + " \"" + reason + "\"";
    std::printf ("[ session  ] %.0f simulated minutes in %.1f s: %d actions, %d requests taken, %d refused (%s); "
                 "%d knob moves (%d aimed at a status reply); %d answers followed (%d misplaced, %d not comparable); "
                 "%d settles checked (%d differed); %d knob moves lost; %d stored presets changed; %d requests dropped\n",
                 (h.clock.nowMs() - startedAt) / 60000.0, (juce::Time::getMillisecondCounterHiRes() - realStart) / 1000.0,
                 actions, accepted, refusals, reasons.c_str(), knobMoves, aimedMoves, answersChecked, misplaced.count,
                 answersNotComparable, settles, settleDiffers.count, lostMoves.count, storedChanged.count,
                 neverSent.count + unanswered.count);

    // Fewer than 30 settles would leave too few quiet moments to judge whether the edit buffer and
    // the synth drift apart.
    EXPECT_GE (settles, 30) << "too few quiet moments to judge";
    EXPECT_EQ (misplaced.count, 0) << "answers not where they were asked for:" << misplaced.list();
    EXPECT_EQ (strayWrites.count, 0) << "changes nobody asked for:" << strayWrites.list();
    EXPECT_EQ (storedChanged.count, 0) << "stored presets changed without \"store\":" << storedChanged.list();
    EXPECT_EQ (lostMoves.count, 0) << "knob moves lost:" << lostMoves.list();
    EXPECT_EQ (overwrittenEdits.count, 0) << "answers that took the edit buffer without the knob moves made while they came:"
                                          << overwrittenEdits.list();
    EXPECT_EQ (settleDiffers.count, 0) << "quiet moments where the edit buffer was not the synth's patch:" << settleDiffers.list();
    EXPECT_EQ (neverSent.count + unanswered.count, 0) << "requests taken but dropped:" << neverSent.list() << unanswered.list();
    EXPECT_EQ (silentRefusals.count, 0) << "refusals without a reason:" << silentRefusals.list();
    EXPECT_EQ (strayCommands.count + unmatchedReplies.count, 0)
        << "traffic the session cannot account for:" << strayCommands.list() << unmatchedReplies.list();
}
