// Arbitrary MIDI from the synthesizer's side through the link's input FIFO drain, the routing,
// the SysEx receiver and the reply parser, with the timer handing the results over.
//
// Input layout: byte 0 picks the shown tab (bits 0-1), live screenshots (bit 2) and framing
// (bit 3); byte 1 is a piece length. Unframed, the rest goes into the input FIFO as it is.
// Framed, the rest is cut into pieces, each sent as a reply packet with the link's own
// header (command and letter from the piece's first two bytes), so that the fuzzer reaches
// the parser without first having to find the manufacturer identifier.
//
// One processor serves every input: between inputs its link is put back to a new link's
// protocol state, the clock and the process-wide send state are reset and the current
// preset is restored. Every input leaves a digest of what it made the link do (everything
// sent, shown and handed over, and the edit buffer); now and then an input is run again on
// a second processor with another history, and the digests must agree, so no state leaks
// from one input into the next.

#include "../tests/RecordingEditorView.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
constexpr const char* deviceName = "Kelvo-6 MIDI 1";
constexpr uint32_t startTime = 5000;

class Session
{
public:
    Session()
    {
        ports.addInput (deviceName);
        ports.addOutput (deviceName);
        ports.setOutputSink (deviceName, [this] (const juce::MidiMessage& m) { mix (m.getRawData(), (size_t) m.getRawDataSize()); });

        MIDITransceiver::resetBusyWindow();
        processor = std::make_unique<KelvoEditPluginAudioProcessor> (LinkOptions { &ports, &clock, false });
        link().attachEditor (&view);
        link().timerCallback(); // opens the devices
        processor->pluginSettings.getStoredPreset (0, preset.data());
    }

    ~Session()
    {
        link().detachEditor();
        processor.reset();
    }

    MIDIProcessor& link() { return *processor->midiProcessor; }

    // Runs one input; with `witnessed` set, returns the digest of what it did (else 0).
    uint64_t run (const uint8_t* data, size_t size, bool witnessed)
    {
        MIDITransceiver::resetBusyWindow();
        clock.set (startTime);
        link().resetProtocolState();
        restorePreset();
        view = RecordingEditorView();
        digesting = witnessed;
        digest = 0;

        link().setShownTab (data[0] & 3);
        link().liveScreenshotFlag = (data[0] & 4) != 0;
        link().timerCallback();

        const bool framed = (data[0] & 8) != 0;
        const size_t piece = (size_t) data[1] + 2;
        data += 2;
        size -= 2;

        if (! framed)
        {
            feed (data, (int) std::min<size_t> (size, 1 << 20));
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
            feed (stream.data(), (int) stream.size());
        }

        processor->pluginSettings.getEditBuffer (scratch.data());
        mix (scratch.data(), scratch.size());
        return digest;
    }

private:
    void feed (const uint8_t* data, int size)
    {
        auto& l = link();
        while (size > 0)
        {
            const int n = std::min (size, l.midiFromSynthFifo.getFreeSpace());
            l.midiFromSynthFifo.write (data, n);
            data += n;
            size -= n;
            l.servicePass();
            clock.advance (41);
            l.deliverDueOutputs();
            l.timerCallback();
            takeView();
        }
    }

    // The parser stores a patch received on the Edit tab into the current preset.
    void restorePreset()
    {
        auto& settings = processor->pluginSettings;
        settings.getEditBuffer (scratch.data());
        const bool editKept = scratch == preset;
        settings.getStoredPreset (0, scratch.data());
        if (! editKept || scratch != preset)
            settings.storePatch (0, preset.data());
    }

    void takeView()
    {
        for (const auto& d : view.deliveries)
        {
            const auto kind = (uint8_t) d.kind;
            mix (&kind, 1);
            mix (d.data.data(), d.data.size());
        }
        view.deliveries.clear();
        for (auto& lines : view.traffic)
        {
            for (const auto& text : lines)
                mix (reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
            lines.clear();
        }
    }

    void mix (const uint8_t* bytes, size_t n)
    {
        if (! digesting)
            return;
        const auto h = std::hash<std::string_view>() (std::string_view (reinterpret_cast<const char*> (bytes), n));
        digest = (digest ^ h ^ n) * 1099511628211ull;
    }

    ManualClock clock { startTime };
    VirtualMidiBackend ports;
    RecordingEditorView view;
    std::unique_ptr<KelvoEditPluginAudioProcessor> processor;
    std::array<uint8_t, 4096> preset {}, scratch {};
    bool digesting = false;
    uint64_t digest = 0;
};

juce::ScopedJuceInitialiser_GUI* runtime = nullptr;
Session* session = nullptr;
Session* witness = nullptr;
uint64_t inputs = 0;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    runtime = new juce::ScopedJuceInitialiser_GUI();
    session = new Session();
    witness = new Session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    // The witness has run only the inputs checked so far: another history, same outcome.
    const bool witnessed = inputs++ % 64 == 0;
    const uint64_t digest = session->run (data, size, witnessed);
    if (witnessed && witness->run (data, size, true) != digest)
    {
        std::fprintf (stderr, "the link's outcome depends on the inputs before this one\n");
        std::abort();
    }
    return 0;
}
