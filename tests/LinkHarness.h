#pragma once

#include "FactoryBank.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoSim.h"
#include "LibrarianTransfer.h"
#include "MIDIProcessor.h"
#include "RecordingEditorView.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"

#include <deque>
#include <memory>

// The link in test mode against the simulated Kelvo-6 on virtual ports: a manual clock, no
// worker thread, timer or sending threads. Tests post requests, then step the worker passes
// and timer ticks by hand; the sim's replies reach the link's input only as fast as its FIFO
// takes them, as a real input would deliver them.
class LinkHarness
{
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr const char* deviceName = "Kelvo-6 MIDI 1";

    LinkHarness()
    {
        MIDITransceiver::resetBusyWindow();
        ports.addInput (deviceName);
        ports.addOutput (deviceName);
        ports.setOutputSink (deviceName, [this] (const juce::MidiMessage& m) { carry (m); });

        link.attachEditor (&view);
        link.setShownTab (1);
    }

    ~LinkHarness()
    {
        link.detachEditor();
        processor.reset();
        MIDITransceiver::resetBusyWindow();
    }

    // Another plug-in instance in the same process, on these ports and this clock, its devices
    // open. Its link runs only as far as the test drives it.
    std::unique_ptr<KelvoEditPluginAudioProcessor> anotherInstance()
    {
        auto other = std::make_unique<KelvoEditPluginAudioProcessor> (LinkOptions { &ports, &clock, false });
        other->midiProcessor->autoConnect();
        return other;
    }

    // What the librarian's "Send patches" of factory bank `bank` puts on the wire from `link`.
    static Bytes factoryBankStream (const MIDITransceiver& link, int bank = 0)
    {
        return LibrarianTransfer::packSend (LibrarianTransfer::sendHeaderFor (LibrarianMode::patches, true, bank),
                                            FactoryBank::getBank (bank), link.modelByte, link.midiChannel);
    }

    // The synthesizer's ports vanish, or appear again (the next device scan finds them).
    void unplug()
    {
        ports.removeInput (deviceName);
        ports.removeOutput (deviceName);
    }

    void plugIn()
    {
        ports.addInput (deviceName);
        ports.addOutput (deviceName);
        ports.setOutputSink (deviceName, [this] (const juce::MidiMessage& m) { carry (m); });
    }

    // The return cable pulled: what was still on its way, a reply cut off mid-way included,
    // never arrives, and nothing answered later comes back.
    void cutReturnCable()
    {
        answersReturn = false;
        onCable.clear();
        waiting.clear();
    }

    // The first second's tick: device scan, auto-connect and the first status request, which
    // is then run and answered.
    void connect()
    {
        clock.advance (1001);
        link.timerCallback();
        settle();
        link.timerCallback();
    }

    // One worker pass with the sim's waiting replies moved in first, as far as they fit.
    int pass()
    {
        link.deliverDueOutputs();
        while (! onCable.empty() && ! isBefore (clock.nowMs(), onCable.front().at))
        {
            waiting.push_back (std::move (onCable.front().bytes));
            onCable.pop_front();
        }
        for (int moved = 0; moved < messagesPerPass && ! waiting.empty()
                            && link.midiFromSynthFifo.getFreeSpace() >= (int) waiting.front().size();
             ++moved)
        {
            ports.sendToInput (deviceName, juce::MidiMessage (waiting.front().data(), (int) waiting.front().size()));
            received.push_back ({ std::move (waiting.front()), clock.nowMs() });
            waiting.pop_front();
        }
        const int wait = link.servicePass();
        for (int line = 0; line < 3; ++line)
        {
            const auto text = link.getStatusText (line);
            auto& history = statusHistory[(size_t) line];
            if (history.isEmpty() || history[history.size() - 1] != text)
                history.add (text);
        }
        return wait;
    }

    // Passes until nothing is queued, waiting or unread; the clock moves on as paced packets
    // fall due. Every outgoing send is then over (the busy window lies behind the clock).
    void settle (int maxPasses = 1000000)
    {
        for (int i = 0; i < maxPasses; ++i)
        {
            pass();
            const bool queued = link.getNumQueuedOutputPackets() > 0;
            const bool runnable = link.isRequestPending() && link.outputOpened.load();
            if (! queued && onCable.empty() && waiting.empty() && ! link.midiFromSynthFifo.hasData() && ! runnable)
                break;
            if (queued || ! onCable.empty())
                clock.advance (5);
        }
        const auto until = MIDITransceiver::getBusyUntil();
        if (isBefore (clock.nowMs(), until))
            clock.set (until);
        pass();
    }

    // A request run to its end, its reply parsed and handed over by one tick.
    bool request (RequestKind kind, const Bytes& payload = {})
    {
        const bool accepted = link.queueRequest (kind, payload.data(), (int) payload.size());
        settle();
        link.timerCallback();
        return accepted;
    }

    void tick() { link.timerCallback(); }

    // Real time as the link lives it: a worker pass every 10 ms and a timer tick every 40 ms,
    // so status polls, screenshots and hand-overs go on all the while.
    void runFor (uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10)
        {
            pass();
            if (t % 40 == 0)
                tick();
            clock.advance (10);
        }
    }

    const RecordingEditorView::Delivery* lastDelivery() const
    {
        return view.deliveries.empty() ? nullptr : &view.deliveries.back();
    }

    // Everything the link sent to the synthesizer, in order, with the clock at delivery.
    struct Sent
    {
        Bytes bytes;
        uint32_t at;
    };

    // Whole transfers (the packet lettered 'I' or 'J') of a command that reached the link.
    int receivedTransfersOf (uint8_t command) const
    {
        int n = 0;
        for (auto& r : received)
            n += r.bytes.size() > 8 && r.bytes[7] == command && (r.bytes[8] == 'I' || r.bytes[8] == 'J') ? 1 : 0;
        return n;
    }

    std::vector<Bytes> sentSysExWithCommand (uint8_t command) const
    {
        std::vector<Bytes> out;
        for (auto& s : sent)
            if (s.bytes.size() > 8 && s.bytes[0] == 0xF0 && s.bytes[7] == command)
                out.push_back (s.bytes);
        return out;
    }

    std::vector<Bytes> sentChannelMessages() const
    {
        std::vector<Bytes> out;
        for (auto& s : sent)
            if (! s.bytes.empty() && s.bytes[0] != 0xF0)
                out.push_back (s.bytes);
        return out;
    }

    Bytes editBuffer()
    {
        Bytes b (4096);
        processor->pluginSettings.getEditBuffer (b.data());
        return b;
    }

    Bytes storedPreset()
    {
        Bytes b (4096);
        processor->pluginSettings.getStoredPreset (b.data());
        return b;
    }

    ManualClock clock { 1000 };
    VirtualMidiBackend ports;
    KelvoSim sim { sysExManufacturerId };
    RecordingEditorView view;
    std::unique_ptr<KelvoEditPluginAudioProcessor> processor =
        std::make_unique<KelvoEditPluginAudioProcessor> (LinkOptions { &ports, &clock, false });
    MIDIProcessor& link = *processor->midiProcessor;
    std::vector<Sent> sent;
    // What the sim's replies handed to the link's input, with the clock then.
    std::vector<Sent> received;
    std::deque<Bytes> waiting;
    // The sim's reply rate in bytes per second: 0 hands replies over at once; otherwise each
    // arrives whole once its bytes have crossed the cable, one after the other.
    uint32_t replyBytesPerSecond = 0;
    bool simAnswers = true;
    // False: the sim hears everything and nothing it answers comes back (no return cable).
    bool answersReturn = true;
    // How many of the sim's messages reach the input before each pass (one per pass lets a
    // test see every text a reply's packets leave on the status lines).
    int messagesPerPass = 1 << 30;
    std::array<juce::StringArray, 3> statusHistory;

private:
    void carry (const juce::MidiMessage& m)
    {
        Bytes bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
        sent.push_back ({ bytes, clock.nowMs() });
        if (! simAnswers)
            return;
        auto replies = sim.receive (bytes);
        if (! answersReturn)
            return;
        for (auto& reply : replies)
        {
            if (replyBytesPerSecond == 0)
            {
                waiting.push_back (std::move (reply));
                continue;
            }
            const uint32_t start = isBefore (cableFreeAt, clock.nowMs()) ? clock.nowMs() : cableFreeAt;
            cableFreeAt = start + (uint32_t) (reply.size() * 1000 / replyBytesPerSecond);
            onCable.push_back ({ std::move (reply), cableFreeAt });
        }
    }

    std::deque<Sent> onCable;
    uint32_t cableFreeAt = 0;
};
