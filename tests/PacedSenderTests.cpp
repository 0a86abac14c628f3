/*
 * Drives the link's paced output on a manual clock. A send cuts its SysEx stream into packets at
 * each F7, and each packet is due at start + 20 ms + its byte offset × 1000 / rate, where the rate
 * is in bytes per second. deliverDueOutputs hands the due packets to the virtual port. The tests
 * check these due times, and the busy window (read and reset through static calls) that refuses
 * other sends until the last packet is due. They also cover firmware chunking, the stream length
 * limit, the NRPN cache that skips controllers already sent, and 32-bit millisecond times that
 * wrap. The last test runs the real sending thread on the system clock.
 */
#include "KelvoSim.h"
#include "LinkTestFixture.h"
#include "SysExProtocol.h"
#include "RecordCrc.h"
#include "SysExCodec.h"

#include <random>
#include <thread>

namespace
{
using Bytes = std::vector<uint8_t>;

// The output port the fixture adds; tests open it as output row 0 and take its sent messages by
// this name.
constexpr const char* synthOut = "Kelvo-6 MIDI 1";

Bytes randomBytes (size_t n, uint32_t seed)
{
    // A fixed seed gives the same bytes on each run, so expected packets and the CRC are
    // repeatable.
    std::mt19937 rng (seed);
    Bytes v (n);
    for (auto& b : v)
        b = (uint8_t) (rng() & 0xFF);
    return v;
}

Bytes bytesOf (const juce::MidiMessage& m)
{
    return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

// The stream cut at its F7s, with each packet's byte offset.
std::vector<std::pair<uint32_t, Bytes>> packetsOf (const Bytes& stream)
{
    std::vector<std::pair<uint32_t, Bytes>> packets;
    size_t start = 0;
    // Each offset is that of the packet's first byte, which is what a due time is computed from;
    // bytes after the last F7 form no packet here.
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i] == 0xF7)
        {
            packets.push_back ({ (uint32_t) start, Bytes (stream.begin() + (long) start, stream.begin() + (long) i + 1) });
            start = i + 1;
        }
    return packets;
}

Bytes packPatch (const Bytes& patch, int program)
{
    Bytes packed (packedSysExSize (patch.size()));
    // Packs as sendPatchToCurrent is expected to, so arrivals can be compared byte for byte; the
    // buffer is sized by packedSysExSize and then cut to the length packSysExData reports.
    packed.resize (packSysExData (packed.data(), patch.data(), patch.size(), 50, 126, (uint8_t) program, 0, 6, 1));
    return packed;
}

// One message taken from the port, with the manual clock reading at which deliverDueOutputs
// released it.
struct Arrival
{
    uint32_t time;
    Bytes bytes;
};

class PacedSenderTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        backend.addOutput (synthOut);
        link = std::make_unique<TestLink> (backend, clock);
        // The output must be added before updateDeviceList, so that openDevice (false, 0) finds it
        // at row 0.
        link->updateDeviceList (false);
    }

    void openOutput() { link->openDevice (false, 0); }

    // Moves the clock on 1 ms at a time until `until`, collecting what reaches the device.
    std::vector<Arrival> runClockTo (uint32_t until)
    {
        std::vector<Arrival> arrivals;
        // Delivery happens before the clock is compared, so packets due exactly at `until` are
        // collected. `until` is reached in 1 ms steps, so it must lie at or after the current
        // time.
        for (;;)
        {
            link->deliverDueOutputs();
            for (auto& m : backend.takeSentMessages (synthOut))
                arrivals.push_back ({ clock.nowMs(), bytesOf (m) });
            if (clock.nowMs() == until)
                return arrivals;
            clock.advance (1);
        }
    }

    std::unique_ptr<TestLink> link;
};

TEST_F (PacedSenderTest, PatchPacketsAreDueByTheirByteOffsetAtEveryRate)
{
    openOutput();
    const auto patch = randomBytes (4096, 7);
    const auto expected = packetsOf (packPatch (patch, 3));
    // A 4096-byte patch packs into 65 packets; sendPatchToCurrent returns 5394 for it at each
    // rate, because the rate moves only the due times.
    ASSERT_EQ (expected.size(), 65u);

    // Rates are bytes per second. At 11000 the last packet, at offset 5379, is due 20 + 5379000 /
    // 11000 = 20 + 489 = 509 ms after the start.
    for (uint32_t rate : { 11000u, 110000u, 60500u, 33275u, 18301u, 10065u, 5536u, 3044u })
    {
        SCOPED_TRACE (rate);
        link->sendRate = rate;
        // The clock is not reset between rates, so each run begins where the previous one ended,
        // with the window over and the queue empty.
        const uint32_t start = clock.nowMs();
        EXPECT_EQ (link->sendPatchToCurrent (3, patch.data()), 5394u);
        EXPECT_EQ (link->getStatusText (1), "Sending SysEx data...");
        EXPECT_EQ (link->sysExOutActivity.load(), 1);

        // Integer division truncates, as in the link, so the times must match to the millisecond.
        const uint32_t lastDue = start + 20 + expected.back().first * 1000 / rate;
        EXPECT_EQ (MIDITransceiver::getBusyUntil(), lastDue);

        const auto arrivals = runClockTo (lastDue);
        ASSERT_EQ (arrivals.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (arrivals[i].time, start + 20 + expected[i].first * 1000 / rate) << i;
            EXPECT_EQ (arrivals[i].bytes, expected[i].second) << i;
        }
        EXPECT_EQ (link->getNumQueuedOutputPackets(), 0u);
    }

    // computePatchCrc takes a 4096-byte work buffer; the CRC recorded for the last send must match
    // the patch's own CRC.
    uint8_t scratch[4096];
    EXPECT_EQ (link->lastSentPatchCrc.load(), computePatchCrc (scratch, patch.data()));
}

TEST_F (PacedSenderTest, EverySendIsRefusedWhileATransferIsDue)
{
    openOutput();
    const auto patch = randomBytes (4096, 8);
    link->sendPatchToCurrent (0, patch.data());
    const uint32_t busyUntil = MIDITransceiver::getBusyUntil();
    // 1000 + 20 + 489 = 1509.
    ASSERT_EQ (busyUntil, 1000u + 20 + 5379 * 1000 / 11000);
    clock.set (busyUntil - 1);
    // Delivering up to 1508 leaves only the last packet, due at 1509, in the queue.
    runClockTo (busyUntil - 1);
    const auto queued = link->getNumQueuedOutputPackets();
    ASSERT_EQ (queued, 1u);

    // Blanking the status shows that the refusal text below comes from this send.
    link->setStatusText (" ", 1);
    // sendCommand returns true when refused and false when sent (see the end of this test); a
    // refused command leaves replyOutstanding false.
    EXPECT_TRUE (link->sendCommand ("get patch cmd", 20, 0));
    EXPECT_EQ (link->getStatusText (1), "Already busy sending!");
    EXPECT_FALSE (link->replyOutstanding) << "a refused command waits for no reply";

    EXPECT_TRUE (link->sendCommand ("bitmap cmd", 16, 0));
    EXPECT_TRUE (link->sendCommand ("Status request", 17, 1));
    EXPECT_FALSE (link->replyOutstanding);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    EXPECT_TRUE (link->sendMessageBlock (block, 2, "Note on"));
    const uint8_t sysex[] = { 0xF0, 0x01, 0xF7 };
    EXPECT_TRUE (link->sendHostSysEx (juce::MidiMessage (sysex, 3)));
    // A stream starting at offset 0 is a new transfer; when refused, it returns 0 as its end.
    EXPECT_EQ (link->sendSysExStream (sysex, 3, 0), 0u);
    link->requestData.assign (256, 0x11);
    EXPECT_TRUE (link->sendFirmware());
    // Commands, host blocks, host SysEx, a new stream and firmware are all refused alike, and none
    // of them is queued for later.
    EXPECT_EQ (link->getNumQueuedOutputPackets(), queued) << "nothing refused was queued";
    EXPECT_TRUE (backend.takeSentMessages (synthOut).empty());

    // A stream that continues a transfer is never refused.
    EXPECT_EQ (link->sendSysExStream (sysex, 3, 6000), 6003u);

    // Once the last packet is due, commands go out at once.
    clock.set (MIDITransceiver::getBusyUntil());
    // The last packet is delivered and drained first, so the one message taken after sendCommand
    // is the command alone.
    link->deliverDueOutputs();
    backend.takeSentMessages (synthOut);
    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));
    const auto sent = backend.takeSentMessages (synthOut);
    ASSERT_EQ (sent.size(), 1u);
    // A command goes out as one short frame at once, not paced: the manufacturer id, then the
    // bytes shown, then F7.
    EXPECT_EQ (bytesOf (sent[0]), (Bytes { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
                                           6, 1, 0, 20, 0, 0xF7 }));
    EXPECT_EQ (link->getStatusText (1), "SysEx: get patch cmd");
    // A sent command sets the busy window only to now, so it leaves nothing to wait for.
    EXPECT_EQ (link->getBusyUntil(), clock.nowMs());
    EXPECT_TRUE (link->replyOutstanding) << "a command that went out waits for its reply";
}

TEST_F (PacedSenderTest, WithoutAnOutputNothingGoesButTheLinkStaysBusy)
{
    // Set to 1 so the test can see that a send without an output clears it.
    link->midiOutActivity = 1;
    EXPECT_FALSE (link->sendCommand ("Info request", 14, 0));
    EXPECT_EQ (link->getStatusText (1), "No Kelvo device available.");
    EXPECT_EQ (link->midiOutActivity.load(), 0);
    EXPECT_EQ (link->sysExOutActivity.load(), 0);

    const auto patch = randomBytes (4096, 9);
    link->setStatusText (" ", 1);
    // With no output, the patch still returns its full length and opens the busy window.
    EXPECT_EQ (link->sendPatchToCurrent (0, patch.data()), 5394u);
    EXPECT_EQ (link->getStatusText (1), "No Kelvo device available.");

    clock.advance (100);
    // At 1100 the window, which runs to 1509, still refuses.
    EXPECT_TRUE (link->sendCommand ("get patch cmd", 20, 0));
    clock.set (1000 + 20 + 5379 * 1000 / 11000);
    // At 1509 the last packet would be due, so the window is over and the command counts as sent.
    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));
}

TEST_F (PacedSenderTest, FirmwareGoesAsRawChunksWithAnEmptyLastOne)
{
    openOutput();
    // Byte k of the image is k & 0x7F, so a chunk's first data byte shows its offset in the image.
    link->requestData.resize (256);
    for (size_t i = 0; i < 256; ++i)
        link->requestData[i] = (uint8_t) (i & 0x7F);

    EXPECT_TRUE (link->sendFirmware());
    EXPECT_EQ (link->getStatusText (1), "Sending Firmware data SysEx");

    // The offsets are the running sums of the sizes below: 0, 77, 151, 225, 299. The last is due
    // at 1000 + 20 + 299000 / 11000 = 1047.
    const uint32_t offsets[] = { 0, 77, 151, 225, 299 };
    const auto arrivals = runClockTo (1000 + 20 + 299 * 1000 / 11000);
    ASSERT_EQ (arrivals.size(), 5u);
    // Chunks 0 to 3 carry 64 bytes each, since chunk 1 starts at byte 64, for 256 in all. The
    // fifth chunk, 10 bytes long, carries none. The first chunk is 3 bytes longer than the middle
    // ones.
    const size_t sizes[] = { 77, 74, 74, 74, 10 };
    const char letters[] = { 'G', 'H', 'H', 'H', 'I' };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (arrivals[i].bytes.size(), sizes[i]);
        EXPECT_EQ (arrivals[i].bytes[7], 'F');
        EXPECT_EQ (arrivals[i].bytes[8], letters[i]);
        EXPECT_EQ (arrivals[i].time, 1000 + 20 + offsets[i] * 1000 / 11000);
    }
    EXPECT_EQ (arrivals[1].bytes[9], 64) << "raw firmware bytes, chunk 1 starts at byte 64";
}

TEST_F (PacedSenderTest, StreamLengthLimitAndPacketCutting)
{
    openOutput();
    // 1048576 bytes: F0 at byte 0 only, and F7 at bytes 99, 199 and so on, making 100-byte
    // packets.
    Bytes stream (1048576, 0x22);
    stream[0] = 0xF0;
    for (size_t i = 99; i < stream.size(); i += 100)
        stream[i] = 0xF7;

    // The full 1048576 bytes are refused: the call returns 0, queues nothing and leaves the open's
    // status text in place. One byte less is accepted below.
    EXPECT_EQ (link->sendSysExStream (stream.data(), stream.size(), 0), 0u);
    EXPECT_EQ (link->getNumQueuedOutputPackets(), 0u);
    EXPECT_EQ (link->getStatusText (1), "Opened device.") << "no text";

    // A zero length queues nothing and returns the offset it was given.
    EXPECT_EQ (link->sendSysExStream (stream.data(), 0, 77), 77u);
    // 10485 × 100 = 1048500, which leaves 1048575 − 1048500 = 75 bytes after the last F7.
    EXPECT_EQ (link->sendSysExStream (stream.data(), stream.size() - 1, 0), 1048575u);
    // 10485 packets ending in F7 and a tail of 75 bytes without one.
    EXPECT_EQ (link->getNumQueuedOutputPackets(), 10486u);
}

TEST_F (PacedSenderTest, NrpnCacheSkipsControllersTheSynthesizerAlreadyHas)
{
    openOutput();
    // A record is object, parameter, value MSB, value LSB. Controllers 99, 98, 6 and 38 are the
    // NRPN number MSB and LSB and the data entry MSB and LSB.
    const struct
    {
        uint8_t record[4];
        std::vector<int> controllers;
        const char* text;
    } steps[] = {
        { { 5, 12, 64, 0 }, { 99, 98, 6, 38 }, " 5 C 40 0 from KelvoEdit" }, // t 1000; forgotten right after
        { { 5, 12, 64, 1 }, { 99, 98, 6, 38 }, " 5 C 40 1 from KelvoEdit" }, // t 1100
        { { 5, 12, 64, 2 }, { 38 }, " 2 from KelvoEdit" },                   // t 1200
        { { 5, 12, 65, 3 }, { 6, 38 }, " 41 3 from KelvoEdit" },             // t 1300
        { { 5, 12, 65, 4 }, { 38 }, " 4 from KelvoEdit" },                   // t 1400
        { { 5, 12, 65, 5 }, { 38 }, " 5 from KelvoEdit" },                   // t 1500; 500 ms since: forgotten after
        { { 5, 12, 65, 6 }, { 99, 98, 6, 38 }, " 5 C 41 6 from KelvoEdit" }, // t 1600
    };

    for (const auto& step : steps)
    {
        // The status lists in hex only what was sent: object 5, parameter 12 and MSB 64 read "5 C
        // 40". When the pointer and MSB match the cache, only controller 38 goes out.
        link->sendNRPN (step.record, 1);
        const auto sent = backend.takeSentMessages (synthOut);
        std::vector<int> controllers;
        for (const auto& m : sent)
        {
            EXPECT_EQ (m.getRawData()[0], 0xB0);
            controllers.push_back (m.getControllerNumber());
        }
        EXPECT_EQ (controllers, step.controllers) << step.text;
        EXPECT_EQ (link->getStatusText (1), step.text);
        EXPECT_EQ (link->midiOutActivity.load(), 1);
        // 100 ms between steps gives the times noted beside each step.
        clock.advance (100);
    }

    const uint8_t fromHost[] = { 5, 12, 65, 0x7F };
    // Origin 12 is shown as "from DAW", and 1 as "from KelvoEdit". Pointer and MSB match the step
    // at 1600, so only the LSB is sent.
    link->sendNRPN (fromHost, 12);
    EXPECT_EQ (link->getStatusText (1), " 7F from DAW");
}

TEST_F (PacedSenderTest, NrpnCacheIsForgottenWheneverTheSynthesizerMayHaveMissedSomething)
{
    openOutput();
    const uint8_t a[] = { 3, 4, 10, 0 }, b[] = { 3, 4, 10, 1 };
    // Returns how many messages reached the port: 4 for a whole NRPN, 1 for the LSB only, 0 for a
    // refused send.
    auto sendAndCount = [&] (const uint8_t* record)
    {
        link->sendNRPN (record, 1);
        clock.advance (10);
        return backend.takeSentMessages (synthOut).size();
    };

    // The first send at 1000 is followed by a forget, so it is drained here and not counted.
    link->sendNRPN (a, 1); // t 1000: forgets the cache right after, once
    backend.takeSentMessages (synthOut);
    ASSERT_EQ (sendAndCount (a), 4u);
    ASSERT_EQ (sendAndCount (b), 1u);

    // Refused as busy: forgotten, so the next delivery is whole.
    const uint8_t sysex[] = { 0xF0, 0x01, 0xF7 };
    // A new stream opens the busy window; the NRPN after it is refused and also clears the cache.
    link->sendSysExStream (sysex, 3, 0);
    EXPECT_EQ (sendAndCount (a), 0u);
    EXPECT_EQ (link->getStatusText (1), "Already busy sending!");
    // Ending the window and draining the stream leaves the port empty for the next count.
    clock.set (MIDITransceiver::getBusyUntil());
    link->deliverDueOutputs();
    backend.takeSentMessages (synthOut);
    EXPECT_EQ (sendAndCount (a), 4u);
    EXPECT_EQ (sendAndCount (b), 1u);

    // Controllers 99, 98, 6 passed through from the host.
    link->forgetNrpnCache();
    EXPECT_EQ (sendAndCount (a), 4u);

    // Another output opened: it has seen nothing.
    backend.addOutput ("Kelvo-6 MIDI 2");
    link->updateDeviceList (false);
    link->openDevice (false, 1);
    // After a second output opens, b goes out whole. a then needs only its LSB, so the cache now
    // covers both outputs together.
    EXPECT_EQ (sendAndCount (b), 4u);
    EXPECT_EQ (sendAndCount (a), 1u);

    // Sent with no output open: nothing is remembered.
    link->closeDevice (false, 0);
    link->closeDevice (false, 1);
    link->sendNRPN (a, 1);
    EXPECT_EQ (link->getStatusText (1), "No Kelvo device available.");
    link->openDevice (false, 0);
    // The refused send left nothing cached, so b goes out whole on the reopened port.
    EXPECT_EQ (sendAndCount (b), 4u);

    // Another link on another port keeps its own cache and leaves this one alone.
    VirtualMidiBackend otherPorts;
    otherPorts.addOutput ("Kelvo-6 MIDI 3");
    // Built on its own backend, so it opens a different port from this link.
    TestLink other (otherPorts, clock);
    other.updateDeviceList (false);
    other.openDevice (false, 0);
    other.sendNRPN (b, 1);
    EXPECT_EQ (otherPorts.takeSentMessages ("Kelvo-6 MIDI 3").size(), 4u);
    EXPECT_EQ (sendAndCount (b), 1u);
}

TEST_F (PacedSenderTest, InstancesSharingAnOutputNeverLandOnEachOthersParameter)
{
    // Two instances with the same output open: the synthesizer's NRPN pointer is the port's,
    // so each instance must send the controllers that the other one moved.
    openOutput();
    // Same backend, same port 0: both links drive the one synthesizer input.
    TestLink other (backend, clock);
    other.updateDeviceList (false);
    other.openDevice (false, 0);

    const struct
    {
        TestLink* from;
        std::array<uint8_t, 4> record;
    } steps[] = {
        { link.get(), { 5, 12, 64, 0 } }, { link.get(), { 5, 12, 64, 1 } }, { &other, { 5, 13, 64, 0 } },
        { link.get(), { 5, 12, 64, 2 } }, { &other, { 5, 13, 64, 3 } },     { &other, { 7, 13, 64, 3 } },
        { link.get(), { 5, 12, 65, 4 } },
    };

    // Decodes the controllers that reach the port back into records. Each record must arrive as
    // sent, so a link sends the pointer again whenever the other link has moved it.
    KelvoSim synth (sysExManufacturerId);
    for (const auto& step : steps)
    {
        // 10 ms between steps keeps every send well inside the same cache period.
        step.from->sendNRPN (step.record.data(), 1);
        for (const auto& m : backend.takeSentMessages (synthOut))
            synth.receive (bytesOf (m));
        clock.advance (10);
    }

    ASSERT_EQ (synth.receivedNrpns().size(), std::size (steps));
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& got = synth.receivedNrpns()[i];
        EXPECT_EQ ((std::array<uint8_t, 4> { got.object, got.parameter, got.msb, got.lsb }), steps[i].record) << i;
    }

    // A third instance opening the port: nothing about it is known any more.
    TestLink third (backend, clock);
    third.updateDeviceList (false);
    third.openDevice (false, 0);
    // After the third link opens the port, re-sending the last record goes out whole, so the
    // earlier cache no longer counts.
    link->sendNRPN (steps[6].record.data(), 1);
    EXPECT_EQ (backend.takeSentMessages (synthOut).size(), 4u);
}

TEST_F (PacedSenderTest, ProgramChangesAndMessageKinds)
{
    openOutput();
    // 133 reaches the port as data byte 5 after status C0, while the status text keeps 133.
    link->sendProgramChange (133);
    auto sent = backend.takeSentMessages (synthOut);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (bytesOf (sent[0]), (Bytes { 0xC0, 5 }));
    EXPECT_EQ (link->getStatusText (1), "program change 133");

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 0);
    // Kinds 0, 14 and 16 send nothing, return false and leave the status text unchanged.
    for (int kind : { 0, 14, 16 })
        EXPECT_FALSE (link->sendMessageBlock (block, kind, "Note on"));
    EXPECT_TRUE (backend.takeSentMessages (synthOut).empty());
    EXPECT_EQ (link->getStatusText (1), "program change 133");

    // Kind 8 passes the message on unchanged, and the text given becomes the status.
    EXPECT_FALSE (link->sendMessageBlock (block, 8, "Note on: C1 vel = 90"));
    sent = backend.takeSentMessages (synthOut);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getRawData()[0], 0x91) << "a passed-on message keeps its channel";
    EXPECT_EQ (link->getStatusText (1), "Note on: C1 vel = 90");

    const uint8_t sysex[] = { 0xF0, 0x01, 0x02, 0xF7 };
    // Host SysEx that is sent returns false, like a sent command.
    EXPECT_FALSE (link->sendHostSysEx (juce::MidiMessage (sysex, 4)));
    EXPECT_EQ (link->getStatusText (1), "SysEx from DAW");
    EXPECT_EQ (backend.takeSentMessages (synthOut).size(), 1u);
}

TEST_F (PacedSenderTest, BulkUploadAtTheSlowestRateArrivesWholeAndInOrder)
{
    openOutput();
    // The slowest rate in the earlier list.
    constexpr uint32_t rate = 3044;
    link->sendRate = rate;
    const auto image = randomBytes (bulkImageSize, 11);

    Bytes expected;
    Bytes work (786432);
    uint32_t offset = 0;
    uint32_t lastPacketOffset = 0;
    // Each chunk carries sector i × 96 split into 7-bit halves; for chunk 2 that is sector 192,
    // sent as 1 and 64.
    for (size_t i = 0; i < bulkChunkCount; ++i)
    {
        const auto sector = (uint32_t) (i * 96);
        const auto n = packSysExData (work.data(), image.data() + i * bulkChunkSize, bulkChunkSize, 13,
                                      (uint8_t) (sector >> 7), (uint8_t) (sector & 0x7F), 96, 6, 1);
        // Each chunk starts 10000 bytes after the previous end. The gap adds pause time at the
        // rate, and because the offset is nonzero the stream continues the transfer instead of
        // being refused.
        const uint32_t end = link->sendSysExStream (work.data(), n, offset);
        ASSERT_EQ (end, offset + n);
        // The last packet's offset is the stream's end minus that packet's length.
        lastPacketOffset = end - (uint32_t) packetsOf (Bytes (work.begin(), work.begin() + (long) n)).back().second.size();
        expected.insert (expected.end(), work.begin(), work.begin() + (long) n);
        offset = end + 10000;
    }

    // No cap on due times: the last packet is due by its offset, about twenty minutes on.
    const uint32_t lastDue = 1000 + 20 + (uint32_t) ((uint64_t) lastPacketOffset * 1000 / rate);
    EXPECT_EQ (MIDITransceiver::getBusyUntil(), lastDue);
    // More than 1000 seconds after the start.
    EXPECT_GT (lastDue - 1000, 1000u * 1000);

    Bytes received;
    // isBefore compares through wrap-around. The clock moves in 1000 ms steps, and the last step
    // is clamped to lastDue.
    while (isBefore (clock.nowMs(), lastDue))
    {
        clock.set (juce::jmin (clock.nowMs() + 1000, lastDue));
        link->deliverDueOutputs();
        for (auto& m : backend.takeSentMessages (synthOut))
            received.insert (received.end(), m.getRawData(), m.getRawData() + m.getRawDataSize());

        // Never ahead of the pace: what arrived by now fits in the time since the start.
        const uint64_t allowed = (uint64_t) (clock.nowMs() - 1020) * rate / 1000 + 10000 * 8 + 100;
        ASSERT_LE (received.size(), allowed);
        if (clock.nowMs() != lastDue)
        {
            EXPECT_TRUE (link->isBusyAt (clock.nowMs()));
        }
    }
    EXPECT_EQ (received.size(), expected.size());
    // Byte for byte: the offset gaps add time but no bytes.
    EXPECT_TRUE (received == expected);
    EXPECT_FALSE (link->isBusyAt (clock.nowMs()));
}

TEST_F (PacedSenderTest, TimesWrapAroundTheCounter)
{
    openOutput();
    // 256 ms before the counter wraps. lastDue is 0xFFFFFF00 + 509, which wraps to 253.
    clock.set (0xFFFFFF00u);
    const auto patch = randomBytes (4096, 12);
    const auto expected = packetsOf (packPatch (patch, 0));
    link->sendPatchToCurrent (0, patch.data());
    const uint32_t lastDue = 0xFFFFFF00u + 20 + 5379 * 1000 / 11000;
    EXPECT_EQ (MIDITransceiver::getBusyUntil(), lastDue);
    EXPECT_LT (lastDue, 0x1000u) << "the transfer ends after the counter wrapped";

    clock.set (5);
    // At 5, numerically below the start, the window still reads busy, because times are compared
    // through the wrap.
    EXPECT_TRUE (link->sendCommand ("get patch cmd", 20, 0)) << "still busy after the wrap";

    // Back to the start so that every packet is collected at its due time.
    clock.set (0xFFFFFF00u);
    const auto arrivals = runClockTo (lastDue);
    ASSERT_EQ (arrivals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (arrivals[i].time, (uint32_t) (0xFFFFFF00u + 20 + expected[i].first * 1000 / 11000));
    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));

    // A window left behind long ago never reads as busy again.
    link->sendSysExStream (patch.data(), 16, 0);
    // After 0x80000000 ms, half the counter, the old window reads as past rather than busy.
    clock.advance (0x80000000u);
    EXPECT_FALSE (link->isBusyAt (clock.nowMs()));
    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));
}

TEST_F (PacedSenderTest, ClosingAnOutputDropsItsQueue)
{
    openOutput();
    const auto patch = randomBytes (4096, 13);
    link->sendPatchToCurrent (0, patch.data());
    // By 1100 some of the 65 packets, which are due until 1509, have gone out.
    const auto firstPart = runClockTo (1100).size();
    EXPECT_GT (firstPart, 0u);
    EXPECT_LT (firstPart, 65u);
    link->closeDevice (false, 0);
    EXPECT_EQ (link->getStatusText (1), "Closing device.");
    // Nothing left over arrives after the close.
    EXPECT_TRUE (runClockTo (2000).empty());
}

// Real clock and sending thread: order, and prompt shutdown with packets still queued.
TEST (PacedOutputThread, SendsInDueOrderAndStopsPromptly)
{
    VirtualMidiBackend backend;
    backend.addOutput ("out");
    std::mutex lock;
    std::vector<int> order;
    backend.setOutputSink ("out", [&] (const juce::MidiMessage& m)
    {
        const std::lock_guard<std::mutex> l (lock);
        order.push_back (m.getRawData()[1]);
    });

    {
        // A PacedOutput with its own sending thread on the system clock.
        PacedOutput output (backend.openOutput (0), Clock::system(), true);
        const uint32_t now = Clock::system().nowMs();
        output.schedule (juce::MidiMessage (0x90, 3, 1), now + 30);
        output.schedule (juce::MidiMessage (0x90, 1, 1), now + 10);
        output.schedule (juce::MidiMessage (0x90, 2, 1), now + 30);
        output.schedule (juce::MidiMessage (0x90, 0, 1), now + 5);
        // Waits up to 5 s, in 10 ms steps, for the queue to empty.
        for (int i = 0; i < 500 && output.getNumQueued() > 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        EXPECT_EQ (output.getNumQueued(), 0u);

        // These 1000 messages, due a minute later, are still queued when the block ends; order
        // must gain none of them, and leaving the block must not wait for them.
        for (int i = 0; i < 1000; ++i)
            output.schedule (juce::MidiMessage (0x90, 4, 1), now + 60000);
    }
    // Due order, and the two messages due at 30 keep the order in which they were scheduled.
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 3, 2 }));
}
} // namespace
