// A minimal VST 2 host that loads the built plug-in library through its one export and checks
// what a real host would see: identity, flags, buses, programs, parameters, the state chunk
// between two instances, and silence after MIDI.
//
// Usage: vst2_host_test <path to the plug-in .so> <factory bank image>

#include "Vst2HostSupport.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace vst2host;

namespace
{
#define CHECK_EQ(actual, expected)                                                \
    do                                                                            \
    {                                                                             \
        const auto a_ = (actual);                                                 \
        const auto e_ = (expected);                                               \
        if (! (a_ == e_))                                                         \
        {                                                                         \
            std::fprintf (stderr, "%s:%d: %s is %s, expected %s\n", __FILE__, __LINE__, #actual, \
                          toText (a_).c_str(), toText (e_).c_str());              \
            ++failures;                                                           \
        }                                                                         \
    } while (false)

std::string toText (const std::string& s) { return "\"" + s + "\""; }
std::string toText (const char* s) { return toText (std::string (s)); }
template <typename T>
std::string toText (T v) { return std::to_string (v); }

std::string stringFrom (AEffect* e, int opcode, int index = 0)
{
    std::array<char, 256> text {};
    dispatch (e, opcode, index, 0, text.data());
    return std::string (text.data());
}

std::vector<std::string> programNames (AEffect* e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e->numPrograms; ++i)
        names.push_back (stringFrom (e, effGetProgramNameIndexed, i));
    return names;
}

std::vector<uint8_t> chunk (AEffect* e)
{
    void* data = nullptr;
    const auto size = dispatch (e, effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    auto* bytes = static_cast<const uint8_t*> (data);
    return std::vector<uint8_t> (bytes, bytes + size);
}

void checkIdentity (AEffect* e)
{
    CHECK_EQ (e->magic, kEffectMagic);
    CHECK_EQ (e->uniqueID, (int) CCONST ('K', '6', 'S', 'E'));
    CHECK_EQ (e->version, 0x10004);
    CHECK_EQ ((int) dispatch (e, effGetVendorVersion), 0x10004);
    CHECK_EQ (stringFrom (e, effGetEffectName), "KelvoEditPlugin");
    CHECK_EQ (stringFrom (e, effGetProductString), "KelvoEditPlugin");
    CHECK (! stringFrom (e, effGetVendorString).empty());
    CHECK_EQ ((int) dispatch (e, effGetPlugCategory), (int) kPlugCategSynth);

    for (int flag : { (int) effFlagsHasEditor, (int) effFlagsCanReplacing, (int) effFlagsProgramChunks, (int) effFlagsIsSynth })
        CHECK ((e->flags & flag) != 0);
    CHECK (e->processReplacing != nullptr);

    CHECK_EQ (e->numInputs, 0);
    CHECK_EQ (e->numOutputs, 2);
    CHECK_EQ (e->numPrograms, 50);
    CHECK_EQ (e->numParams, 355);
}

// The names of factory bank 0 (the first 50 records of the image), read as the plug-in
// reads a record name: bytes 8..23, anything not printable shown as a space.
std::vector<std::string> factoryNames (const char* imagePath)
{
    std::ifstream in (imagePath, std::ios::binary);
    const std::vector<char> image ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;

    for (size_t i = 0; i < 50 && (i + 1) * 4096 <= image.size(); ++i)
    {
        std::string name;
        for (size_t k = 0; k < 16; ++k)
        {
            const auto c = (unsigned char) image[i * 4096 + 8 + k];
            name += (c < 32 || c > 126) ? ' ' : (char) c;
        }
        names.push_back (name);
    }
    return names;
}

void checkPrograms (AEffect* e, const char* factoryImage)
{
    const auto names = programNames (e);
    const auto expected = factoryNames (factoryImage);
    CHECK_EQ ((int) expected.size(), 50);
    CHECK_EQ ((int) names.size(), 50);
    for (size_t i = 0; i < names.size() && i < expected.size(); ++i)
        CHECK_EQ (names[i], expected[i]);

    std::array<char, 256> outOfRange {};
    CHECK_EQ ((int) dispatch (e, effGetProgramNameIndexed, 50, 0, outOfRange.data()), 0);
}

void checkStateRoundTrip (AEffect* a, AEffect* b)
{
    char name[] = "Host renamed";
    dispatch (a, effSetProgramName, 0, 0, name);
    CHECK_EQ (stringFrom (a, effGetProgramNameIndexed, 0), "Host renamed    ");

    // A load records the selected preset among the settings, so the chunk of a fresh instance
    // gains that one setting the first time round; from then on it is stable.
    auto first = chunk (a);
    dispatch (a, effSetChunk, 0, (VstIntPtr) first.size(), first.data());
    const auto saved = chunk (a);
    CHECK (saved.size() > 9);
    if (saved.size() > 4)
        CHECK (std::memcmp (saved.data(), "VC2!", 4) == 0);

    CHECK (programNames (b) != programNames (a));
    auto copy = saved;
    dispatch (b, effSetChunk, 0, (VstIntPtr) copy.size(), copy.data());

    CHECK (programNames (b) == programNames (a));
    CHECK (chunk (b) == saved);
}

void checkSilenceAfterMidi (AEffect* e)
{
    dispatch (e, effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (e, effSetBlockSize, 0, blockSize);
    dispatch (e, effMainsChanged, 0, 1);
    dispatch (e, effStartProcess);

    VstMidiEvent note {};
    note.type = kVstMidiType;
    note.byteSize = (int) sizeof (VstMidiEvent);
    note.deltaFrames = 3;
    note.midiData[0] = (unsigned char) 0x90;
    note.midiData[1] = 60;
    note.midiData[2] = 100;

    char sysExBytes[] = { (char) 0xF0, 0x00, 0x21, 0x22, 0x06, 0x01, 0x11, 0x00, 0x00, (char) 0xF7 };
    VstMidiSysexEvent sysEx {};
    sysEx.type = kVstSysExType;
    sysEx.byteSize = (int) sizeof (VstMidiSysexEvent);
    sysEx.deltaFrames = 10;
    sysEx.dumpBytes = (VstIntPtr) sizeof (sysExBytes);
    sysEx.sysexDump = sysExBytes;

    // VstEvents ends in a flexible array of event pointers.
    alignas (VstEvents) unsigned char eventStorage[sizeof (VstEvents) + 2 * sizeof (VstEvent*)] {};
    auto* events = reinterpret_cast<VstEvents*> (eventStorage);
    events->numEvents = 2;
    events->events[0] = reinterpret_cast<VstEvent*> (&note);
    events->events[1] = reinterpret_cast<VstEvent*> (&sysEx);

    std::vector<float> left (blockSize, 0.7f), right (blockSize, -0.3f);
    float* outputs[] = { left.data(), right.data() };

    for (int block = 0; block < 4; ++block)
    {
        if (block % 2 == 0)
            dispatch (e, effProcessEvents, 0, 0, events);
        e->processReplacing (e, nullptr, outputs, blockSize);
    }

    bool silent = true;
    for (int i = 0; i < blockSize; ++i)
        silent = silent && left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f;
    CHECK (silent);

    dispatch (e, effStopProcess);
    dispatch (e, effMainsChanged, 0, 0);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <plug-in .so> <factory bank image>\n", argv[0]);
        return 2;
    }

    const auto plugin = loadPlugin (argv[1]);
    if (plugin.entry == nullptr)
        return 1;

    AEffect* a = openInstance (plugin.entry, kVstProcessLevelRealtime);
    AEffect* b = openInstance (plugin.entry, kVstProcessLevelRealtime);
    CHECK (a != nullptr);
    CHECK (b != nullptr);

    if (a != nullptr && b != nullptr)
    {
        checkIdentity (a);
        checkPrograms (a, argv[2]);
        checkStateRoundTrip (a, b);
        checkSilenceAfterMidi (a);

        // Let the link's timer run its first ticks on the wrapper's message thread: the
        // device scan and status poll happen there, on a machine that may have no MIDI
        // devices and no sequencer at all.
        std::this_thread::sleep_for (std::chrono::milliseconds (1500));
    }

    for (auto* e : { a, b })
        if (e != nullptr)
            dispatch (e, effClose);

    return verdict();
}
