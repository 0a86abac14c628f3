/*
 * Checks that setStateInformation refuses broken, random and damaged state blocks without touching
 * any stored preset, edit buffer or selection, while the MIDI link still re-reads its settings
 * each time. Blocks are built by hand as an 8-byte header (magic, declared length) followed by
 * NUL-terminated UTF-8 text, or copied from a real processor's getStateInformation and then
 * altered. Observed snapshots what a load may change before and after. Target supplies a processor
 * whose preset 1, selection and toolTips setting differ from a fresh one, so an accepted state
 * would be visible. The marker in loadAndSeeReload shows whether the link re-read its settings.
 */
#include "CoreTestSupport.h"
#include "MIDIProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace coretest;

namespace
{
using Bytes = std::vector<uint8_t>;

// The declared length is written independently of the text, so callers can make it disagree with
// the bytes; block(magic, 11, "hello world") is 8 + 11 + 1 = 20 bytes, and the NUL is not counted.
Bytes block (uint32_t magic, uint32_t length, const juce::String& text)
{
    Bytes b (8);
    writeU32 (b.data(), magic);
    writeU32 (b.data() + 4, length);
    const auto utf8 = text.toRawUTF8();
    b.insert (b.end(), utf8, utf8 + std::strlen (utf8));
    b.push_back (0);
    return b;
}

// Written at offset 0 of every well-formed block; the "wrong magic" case flips one bit of it.
constexpr uint32_t magic = 0x21324356;

// Serialises a processor's current state into a byte vector that serves as a known-good block to
// damage or compare against.
Bytes validState (KelvoEditPluginAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    auto* d = static_cast<const uint8_t*> (m.getData());
    return Bytes (d, d + m.getSize());
}

// Everything a state load may change or must do, for before/after comparison.
struct Observed
{
    std::vector<Patch> stored, edit;
    int current = 0;

    explicit Observed (const KelvoEditPluginAudioProcessor& p)
    {
        // Both stored presets and edit buffers are captured for all 50 indices, so a change to any
        // slot shows up.
        stored.resize (50);
        edit.resize (50);
        for (int i = 0; i < 50; ++i)
        {
            p.pluginSettings.getStoredPreset (i, stored[(size_t) i].data());
            p.pluginSettings.getEditBuffer (i, edit[(size_t) i].data());
        }
        current = p.pluginSettings.getCurrentPresetIndex();
    }

    // Equal only when all 50 stored presets, all 50 edit buffers and the current preset index
    // match.
    bool operator== (const Observed& o) const { return stored == o.stored && edit == o.edit && current == o.current; }
};

// A target whose presets and settings differ from any fresh state.
struct Target
{
    TestProcessor p;

    Target()
    {
        p->pluginSettings.storePatch (1, makePatch ("Mine", 0x5A).data());
        p->pluginSettings.selectPreset (1);
        p->pluginSettings.setBool (SettingId::toolTips, false);
    }

    // Loads a block and tells whether the link re-read its settings (a reload copies the
    // setting liveScreenshot, which is off, over the marker).
    bool loadAndSeeReload (const Bytes& b)
    {
        p->midiProcessor->liveScreenshotFlag = true;
        // An empty vector is passed as nullptr with size 0 rather than as data() of an empty
        // vector.
        p->setStateInformation (b.empty() ? nullptr : b.data(), (int) b.size());
        return ! p->midiProcessor->liveScreenshotFlag.load();
    }
};

// Builds a settings block with 50 PATCH_i elements whose binaryDataEncoded comes from
// encodedFor(i); the header length is the text's UTF-8 byte count without the NUL.
Bytes patchState (const std::function<juce::String (int)>& encodedFor)
{
    // The target's selection (preset 1) travels along, so that only presets could differ.
    juce::String xml ("<KelvoEditPluginSettings><VALUE name=\"presetPatchNumber\" val=\"1\"/>");
    for (int i = 0; i < 50; ++i)
        xml << "<PATCH_" << i << " name=\"patch_" << i << "\" binaryDataEncoded=\"" << encodedFor (i) << "\"/>";
    xml << "</KelvoEditPluginSettings>";
    return block (magic, (uint32_t) xml.getNumBytesAsUTF8(), xml);
}
} // namespace

TEST (HostStateRobustness, BadBlocksChangeNoPresetButStillReloadTheLink)
{
    TestProcessor source;
    source->pluginSettings.storePatch (1, makePatch ("Theirs", 0x77).data());
    const auto good = validState (*source);
    // The text starts after the 8-byte header, and its length leaves out that header and the
    // trailing NUL (size - 9).
    const auto goodText = juce::String::fromUTF8 ((const char*) good.data() + 8, (int) good.size() - 9);

    auto wrongMagic = good;
    wrongMagic[0] ^= 0x01;
    auto cut = good;
    cut.resize (good.size() / 2); // length field now names bytes that are not there
    auto notUtf8 = good; // one byte in the middle of a preset's text
    // indexOf counts within the text, so 8 is added for the header; the byte 200 past the start of
    // "PATCH_40" becomes 0xFF, which never occurs in valid UTF-8.
    notUtf8[(size_t) goodText.indexOf ("PATCH_40") + 8 + 200] = 0xFF;

    // The 4-byte case has no length field; the 8-byte case declares 0x10 bytes but carries no
    // text.
    const uint8_t shortBytes[] = { 0x56, 0x43, 0x32, 0x21, 0x10, 0, 0, 0 };
    // Four zero bytes, base64-encoded as every preset's payload, far shorter than a patch.
    std::array<uint8_t, 4> wrongSize {};

    struct Case { const char* what; Bytes bytes; };
    // Every case must be refused without moving a preset. "length -1" and "most negative" are
    // lengths that are negative when read as signed 32-bit, and "empty text" declares only the
    // NUL.
    const Case cases[] = {
        { "empty", {} },
        { "4 bytes", Bytes (shortBytes, shortBytes + 4) },
        { "8 bytes", Bytes (shortBytes, shortBytes + 8) },
        { "wrong magic", wrongMagic },
        { "length 0", block (magic, 0, goodText) },
        { "length -1", block (magic, 0xFFFFFFFFu, goodText) },
        { "length most negative", block (magic, 0x80000000u, goodText) },
        { "cut in the middle", cut },
        { "not XML", block (magic, 11, "hello world") },
        { "empty text", block (magic, 1, "") },
        { "a byte that is not UTF-8 amid a whole state", notUtf8 },
        { "invalid UTF-8 at the end", [] { Bytes b = block (magic, 3, ""); b.pop_back(); b.insert (b.end(), { '<', 'a', 0xF0 }); return b; }() },
        { "XML of nothing", block (magic, 2, "<>") },
        { "presets of the wrong size", patchState ([&] (int) { return juce::MemoryBlock (wrongSize.data(), 4).toBase64Encoding(); }) },
        { "presets with absurd counts", patchState ([] (int i) { return i % 2 ? juce::String ("-8.AAAA") : juce::String ("99999999999.AAAA"); }) },
        { "presets empty", patchState ([] (int) { return juce::String(); }) },
    };

    for (const auto& c : cases)
    {
        // A fresh Target for each case keeps one case's load from leaking into the next.
        Target t;
        const Observed before (*t.p);
        // The link is expected to re-read its settings even when the block is refused.
        EXPECT_TRUE (t.loadAndSeeReload (c.bytes)) << c.what;
        EXPECT_TRUE (Observed (*t.p) == before) << c.what;
    }

    // A length beyond the data is cut to the data: a whole text still loads.
    Target t;
    auto longLength = good;
    // 0x7FFFFFFF exceeds the real data. After the load the target must match the source entirely:
    // its presets, edit buffers and selection.
    writeU32 (longLength.data() + 4, 0x7FFFFFFF);
    EXPECT_TRUE (t.loadAndSeeReload (longLength));
    EXPECT_TRUE (Observed (*t.p) == Observed (*source));
}

// A MIDIsendRate of "1" gives 110000 and "7" gives 3044. Zero, negatives and the non-number "fast"
// give 110000, and values above 7 (including one beyond 32 bits) give 3044.
TEST (HostStateRobustness, SendRateFromStateIsLimitedToItsItems)
{
    struct Case { const char* val; uint32_t rate; };
    const Case cases[] = {
        { "1", 110000 }, { "7", 3044 }, { "0", 110000 }, { "-5", 110000 },
        { "2147483647", 3044 }, { "-2147483648", 110000 }, { "99999999999999", 3044 }, { "fast", 110000 },
    };

    for (const auto& c : cases)
    {
        Target t;
        // The block holds only the MIDIsendRate value, so nothing else in it can affect the rate.
        const auto xml = juce::String ("<KelvoEditPluginSettings><VALUE name=\"MIDIsendRate\" val=\"") + c.val + "\"/></KelvoEditPluginSettings>";
        t.loadAndSeeReload (block (magic, (uint32_t) xml.getNumBytesAsUTF8(), xml));
        EXPECT_EQ (t.p->midiProcessor->sendRate.load(), c.rate) << c.val;
    }
}

TEST (HostStateRobustness, RandomBlocksChangeNothing)
{
    // A fixed seed makes the 3000 blocks the same on every run.
    juce::Random random (0x4B454C56);
    Target t;
    const Observed before (*t.p);
    int notReloaded = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // nextInt(700) gives lengths from 0 to 699, so empty blocks are included.
        Bytes b ((size_t) random.nextInt (700));
        for (auto& byte : b)
            byte = (uint8_t) random.nextInt (256);

        // A third carry the magic, a third of those a fitting length and text that looks like XML.
        if (b.size() >= 8 && i % 3 != 0)
        {
            // Indices with i % 3 of 1 or 2 get the magic. Those with 2 also get an exact length
            // and text drawn from XML-like characters, so some blocks parse.
            writeU32 (b.data(), magic);
            if (i % 3 == 2)
            {
                // The length covers every byte after the header, and no terminating NUL is
                // guaranteed.
                writeU32 (b.data() + 4, (uint32_t) b.size() - 8);
                const char alphabet[] = "<>/=\" PATCH_0123456789.AbinaryDataEncodedKelvoEditPluginSettingsVALUE";
                for (size_t k = 8; k < b.size(); ++k)
                    b[k] = (uint8_t) alphabet[random.nextInt ((int) sizeof (alphabet) - 1)];
            }
        }

        notReloaded += t.loadAndSeeReload (b) ? 0 : 1;
    }

    EXPECT_EQ (notReloaded, 0);
    // Settings (and with them the selection) may be reset by a text that parses; presets never move.
    EXPECT_TRUE (Observed (*t.p).stored == before.stored);
    // Only presets and edit buffers are compared, because a text that parses may legitimately
    // reset settings and the selection.
    EXPECT_TRUE (Observed (*t.p).edit == before.edit);
}

TEST (HostStateRobustness, DamagedRealBlocksNeverCrash)
{
    juce::Random random (0x4B36);
    TestProcessor source;
    source->pluginSettings.storePatch (20, makePatch ("Source", 0x20).data());
    const auto good = validState (*source);

    Target t;
    for (int i = 0; i < 400; ++i)
    {
        auto b = good;
        // Each copy gets 1 to 8 random byte overwrites, and every fifth copy (i = 0 included) is
        // also cut to a random length below its size, possibly 0.
        const int flips = 1 + random.nextInt (8);
        for (int k = 0; k < flips; ++k)
            b[(size_t) random.nextInt ((int) b.size())] = (uint8_t) random.nextInt (256);
        if (i % 5 == 0)
            b.resize ((size_t) random.nextInt ((int) b.size()));

        EXPECT_TRUE (t.loadAndSeeReload (b)) << i;
        const int current = t.p->getCurrentProgram();
        // ASSERT stops the test at the first load that leaves the current program outside 0..49.
        ASSERT_TRUE (current >= 0 && current < 50);
    }
}

TEST (ProcessorRequests, BadStateStillPostsTheEditBuffer)
{
    // Four refused blocks: empty, length 0, wrong magic and non-XML text. After each one the edit
    // buffer must still be due to be sent.
    const Bytes cases[] = { {}, block (magic, 0, "<a/>"), block (magic ^ 1, 4, "<a/>"), block (magic, 5, "nope!") };
    for (const auto& b : cases)
    {
        Target t;
        t.loadAndSeeReload (b);
        EXPECT_TRUE (t.p->midiProcessor->isEditBufferSendDue());
    }
}
