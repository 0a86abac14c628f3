// Arbitrary MIDI from the synthesizer's side through the link's input FIFO drain, the routing,
// the SysEx receiver and the reply parser, with the timer handing the results over.
//
// Input layout: byte 0 picks the shown tab (bits 0-1), live screenshots (bit 2) and framing
// (bit 3); byte 1 is a piece length. Unframed, the rest goes into the input FIFO as it is.
// Framed, the rest is cut into pieces, each sent as a reply packet with the link's own
// header (command and letter from the piece's first two bytes), so that the fuzzer reaches
// the parser without first having to find the manufacturer identifier.

#include "../tests/RecordingEditorView.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
juce::ScopedJuceInitialiser_GUI* runtime = nullptr;

void feed (MIDIProcessor& link, ManualClock& clock, RecordingEditorView& view, const uint8_t* data, int size)
{
    while (size > 0)
    {
        const int n = std::min (size, link.midiFromSynthFifo.getFreeSpace());
        link.midiFromSynthFifo.write (data, n);
        data += n;
        size -= n;
        link.servicePass();
        clock.advance (41);
        link.timerCallback();
        view.deliveries.clear();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    runtime = new juce::ScopedJuceInitialiser_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    ManualClock clock { 5000 };
    VirtualMidiBackend ports;
    ports.addInput ("Kelvo-6 MIDI 1");
    ports.addOutput ("Kelvo-6 MIDI 1");
    MIDITransceiver::resetBusyWindow();

    RecordingEditorView view;
    KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, &clock, false });
    auto& link = *processor.midiProcessor;
    link.attachEditor (&view);
    link.setShownTab (data[0] & 3);
    link.liveScreenshotFlag = (data[0] & 4) != 0;
    link.timerCallback(); // opens the devices

    const bool framed = (data[0] & 8) != 0;
    const size_t piece = (size_t) data[1] + 2;
    data += 2;
    size -= 2;

    if (! framed)
    {
        feed (link, clock, view, data, (int) std::min<size_t> (size, 1 << 20));
    }
    else
    {
        std::vector<uint8_t> stream;
        for (size_t at = 0; at + 2 <= size; at += piece)
        {
            const size_t end = std::min (size, at + piece);
            stream.insert (stream.end(), { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
                                           6, 1, 0, (uint8_t) (data[at] & 0x7F), (uint8_t) (0x47 + (data[at + 1] & 3)), 0, 0, 0 });
            for (size_t i = at + 2; i < end; ++i)
                stream.push_back (data[i] & 0x7F);
            stream.push_back (0xF7);
        }
        feed (link, clock, view, stream.data(), (int) stream.size());
    }

    link.detachEditor();
    MIDITransceiver::resetBusyWindow();
    return 0;
}
