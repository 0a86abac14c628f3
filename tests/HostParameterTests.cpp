/*
 * Exercises the processor's 355 host parameters: their names, ids, object and parameter numbers
 * and ranges, and how they travel in each direction. A host change becomes a four-byte record
 * queued for the worker, while a record from the synthesizer moves a parameter without being sent
 * back. Each test builds a fresh TestProcessor, so no state carries over between tests. Records
 * hold the object, the parameter, then a 14-bit value as high and low seven-bit bytes, offset by
 * 8192 except for oscillator pitch.
 */
#include "CoreTestSupport.h"
#include "KelvoPluginParameter.h"
#include "MIDIProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace coretest;

namespace
{
// Records each change and counts gesture begins and ends, so a test can see exactly what the host
// was told.
struct HostListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int gestureBegins = 0, gestureEnds = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};
} // namespace

TEST (HostParameters, TableOf355)
{
    TestProcessor p;
    // The table holds 355 entries, but the key map holds 354. Indexes 347 and 350 are both EG4
    // Delay with key (0, 15), and a lookup by that key finds only the one at 350.
    ASSERT_EQ (p->getParameters().size(), 355);

    struct Case { int index; const char* name; const char* id; int object; int parameter; int minimum; int maximum; };
    const Case cases[] = {
        { 0, "MASTER Pitch", "MASTERPitch", 1, 1, -4095, 4095 },
        { 1, "MASTER Pitch- LFOx mod depth", "MASTERPitch-LFOxmoddepth", 1, 20, -4095, 4095 },
        { 3, "MASTER Pitch- LFO frequency", "MASTERPitch-LFOfrequency", 1, 25, 0, 4095 },
        { 10, "OSC1 Level", "OSC1Level", 2, 1, 0, 4095 },
        { 20, "OSC1 Pitch", "OSC1Pitch", 3, 1, 0, 12000 },
        { 24, "OSC1 Pitch- EG mod depth", "OSC1Pitch-EGmoddepth", 3, 5, -4095, 4095 },
        { 90, "OSC2 Pitch", "OSC2Pitch", 10, 1, 0, 12000 },
        { 160, "OSC3 Pitch", "OSC3Pitch", 17, 1, 0, 12000 },
        { 289, "FEEDBACK/EXTERN Input Level- EG release", "FEEDBACK/EXTERNInputLevel-EGrelease", 29, 14, 0, 4095 },
        { 290, "LPF2 Frequency", "LPF2Frequency", 31, 1, 0, 4095 },
        { 320, "OUTPUT Level", "OUTPUTLevel", 35, 1, 0, 4095 },
        { 329, "OUTPUT Level- EG release", "OUTPUTLevel-EGrelease", 35, 14, 0, 4095 },
        { 330, "LFO1 Frequency", "LFO1Frequency", 0, 4, 0, 4095 },
        { 346, "EG3 Decay", "EG3Decay", 0, 30, 0, 4095 },
        { 347, "EG4 Delay", "EG4Delay", 0, 15, 0, 4095 },
        { 348, "EG3 Sustain", "EG3Sustain", 0, 38, 0, 4095 },
        { 349, "EG3 Release", "EG3Release", 0, 46, 0, 4095 },
        { 350, "EG4 Delay", "EG4Delay", 0, 15, 0, 4095 },
        { 354, "EG4 Release", "EG4Release", 0, 47, 0, 4095 },
    };

    for (const auto& c : cases)
    {
        auto* param = p->getHostParameter (c.index);
        ASSERT_NE (param, nullptr) << c.index;
        EXPECT_EQ (param->getName (100), c.name) << c.index;
        EXPECT_EQ (param->getParameterID(), c.id) << c.index;
        EXPECT_EQ (param->objectNumber, c.object) << c.index;
        EXPECT_EQ (param->parameterNumber, c.parameter) << c.index;
        EXPECT_EQ (param->getRange().getStart(), c.minimum) << c.index;
        EXPECT_EQ (param->getRange().getEnd(), c.maximum) << c.index;
    }

    for (int i = 0; i < 355; ++i)
    {
        auto* param = p->getHostParameter (i);
        // Each parameter starts at 2048 clamped into its range. Every range checked here contains
        // 2048, so each one starts at 2048.
        EXPECT_EQ (param->get(), juce::jlimit (param->getRange().getStart(), param->getRange().getEnd(), 2048)) << i;
        EXPECT_FALSE (param->getParameterID().containsChar (' ')) << i;
        // Every parameter but the first "EG4 Delay" is what its key finds.
        if (i != 347)
        {
            // Lookup by object and parameter number must find this very parameter, so the key map
            // and the table agree for every entry except 347.
            EXPECT_EQ (p->midiProcessor->findHostParameter (param->objectNumber, param->parameterNumber), param) << i;
        }
    }
    EXPECT_EQ (p->parameterMap.size(), 354);
}

TEST (HostParameters, HostChangeBecomesARecordAndWakesTheWorker)
{
    TestProcessor p;
    struct Case { int index; int value; Record record; };
    const Case cases[] = {
        { 10, 4095, { 2, 1, 95, 127 } },   // OSC1 Level
        { 10, 0, { 2, 1, 64, 0 } },
        { 90, 12000, { 10, 1, 93, 96 } },  // OSC2 Pitch, no offset
        { 0, -4095, { 1, 1, 32, 1 } },     // MASTER Pitch
        { 347, 100, { 0, 15, 64, 100 } },  // either "EG4 Delay" sends
    };

    // takePendingWake reads and clears the wake flag, so calling it once first drops any signal
    // raised while the processor was built.
    p->midiProcessor->takePendingWake(); // clear any earlier signal
    for (const auto& c : cases)
    {
        hostSets (*p->getHostParameter (c.index), c.value);
        EXPECT_TRUE (p->midiProcessor->takePendingWake()) << c.index;
        // Each host set must queue exactly one record: 4095 + 8192 = 12287 = 95 x 128 + 127, while
        // pitch goes without the offset, 12000 = 93 x 128 + 96.
        const auto records = drainRecords (*p);
        ASSERT_EQ (records.size(), 1u) << c.index;
        EXPECT_EQ (records[0], c.record) << c.index;
    }
}

TEST (HostParameters, EncodingsAreExactInversesOverTheWholeRange)
{
    TestProcessor p;
    for (int index : { 10, 0, 20 }) // plain, bipolar, oscillator pitch
    {
        auto* param = p->getHostParameter (index);
        int mismatches = 0;
        // For each integer in the range, encoding to a record, converting to a normalised value
        // and mapping back must give the same integer, so no value drifts on a trip through the
        // host.
        for (int n = param->getRange().getStart(); n <= param->getRange().getEnd(); ++n)
        {
            uint8_t record[4];
            param->encodeRecord (n, record);
            const float f = param->normalisedFromRecord (record);
            mismatches += juce::roundToInt (param->convertFrom0to1 (f)) == n ? 0 : 1;
        }
        EXPECT_EQ (mismatches, 0) << index;
    }
}

TEST (HostParameters, EveryParameterTakesTheSynthsEndsAndCentreAndSendsThemBackExactly)
{
    // The class of each parameter decides both its range and its encoding; a parameter read
    // with the wrong one shows the synthesizer's 0 as a limit, or sends another value back.
    TestProcessor p;
    for (int i = 0; i < KelvoEditPluginAudioProcessor::numHostParameters; ++i)
    {
        auto* param = p->getHostParameter (i);
        const int object = param->objectNumber, number = param->parameterNumber;
        // Pitch is parameter 1 of objects 3, 10 and 17. Bipolar covers parameters 5, 20 and 26 on
        // any object from 1 up, plus MASTER Pitch (1, 1).
        const bool pitch = number == 1 && (object == 3 || object == 10 || object == 17);
        const bool bipolar = (object >= 1 && (number == 5 || number == 20 || number == 26)) || (object == 1 && number == 1);
        const int minimum = bipolar ? -4095 : 0, maximum = pitch ? 12000 : 4095;
        ASSERT_EQ (param->getRange().getStart(), minimum) << i;
        ASSERT_EQ (param->getRange().getEnd(), maximum) << i;

        for (int synthValue : { minimum, (minimum + maximum) / 2, maximum })
        {
            // Pitch records carry the value as it is; all others add 8192, so the synth's -4095
            // arrives as 4097.
            const int raw = pitch ? synthValue : synthValue + 8192;
            const Record fromSynth { (uint8_t) object, (uint8_t) number, (uint8_t) (raw >> 7), (uint8_t) (raw & 0x7F) };
            param->setFromSynth (fromSynth.data());
            EXPECT_EQ (param->get(), synthValue) << param->getName (100) << " at " << synthValue;

            Record sent;
            param->encodeRecord (param->get(), sent.data());
            EXPECT_EQ (sent, fromSynth) << param->getName (100) << " at " << synthValue;
        }
    }
    // setFromSynth and encodeRecord alone queue nothing for the worker.
    EXPECT_TRUE (drainRecords (*p).empty());
}

TEST (HostParameters, SynthValueMovesTheParameterWithoutSendingItBack)
{
    TestProcessor p;
    HostListener host;
    p->addListener (&host);

    auto* eg1Attack = p->getHostParameter (335);
    ASSERT_EQ (eg1Attack->getName (100), "EG1 Attack");

    // 70 x 128 - 8192 = 768, and the host hears it inside one gesture as 768 / 4095 of EG1
    // Attack's 0 to 4095 range.
    const uint8_t fromSynth[4] = { 0, 20, 70, 0 }; // v = 768
    p->midiProcessor->updateHostParameter (fromSynth);

    EXPECT_EQ (eg1Attack->get(), 768);
    EXPECT_TRUE (drainRecords (*p).empty());
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, 335);
    EXPECT_FLOAT_EQ (host.changes[0].second, 768.0f / 4095.0f);

    // The host hands the value straight back: not sent.
    hostSets (*eg1Attack, 768);
    EXPECT_TRUE (drainRecords (*p).empty());

    // The next real change is sent, and so is the one after.
    hostSets (*eg1Attack, 1000);
    hostSets (*eg1Attack, 1001);
    EXPECT_EQ (drainRecords (*p).size(), 2u);
    p->removeListener (&host);
}

TEST (HostParameters, RealHostChangeRightAfterASynthValueIsNotSwallowed)
{
    // The host need not echo a value it is told. The change it makes next, to another
    // value, is the user's and must reach the synthesizer.
    TestProcessor p;
    auto* osc1Level = p->getHostParameter (10);
    // 72 x 128 - 8192 = 1024. The 3000 set next differs from it, so it is sent even though the
    // host never echoed 1024.
    const uint8_t fromSynth[4] = { 2, 1, 72, 0 }; // 1024
    p->midiProcessor->updateHostParameter (fromSynth);
    EXPECT_EQ (osc1Level->get(), 1024);

    hostSets (*osc1Level, 3000);
    const auto records = drainRecords (*p);
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0], (Record { 2, 1, (uint8_t) ((3000 + 8192) / 128), (uint8_t) ((3000 + 8192) % 128) }));

    // Once disarmed, the synthesizer's old value is an ordinary change again.
    hostSets (*osc1Level, 1024);
    EXPECT_EQ (drainRecords (*p).size(), 1u);
}

TEST (HostParameters, SynthRecordsWithoutAHostParameterChangeNothing)
{
    TestProcessor p;
    std::vector<int> before;
    for (int i = 0; i < 355; ++i)
        before.push_back (p->getHostParameter (i)->get());

    // (0, 129) would alias MASTER Pitch's key 1 x 128 + 1 if the parameter were not limited to 7 bits.
    const uint8_t records[][4] = { { 0, 80, 70, 0 }, { 30, 1, 70, 0 }, { 34, 1, 70, 0 }, { 0, 129, 70, 0 }, { 36, 1, 70, 0 } };
    for (const auto& r : records)
        p->midiProcessor->updateHostParameter (r);

    for (int i = 0; i < 355; ++i)
        EXPECT_EQ (p->getHostParameter (i)->get(), before[(size_t) i]) << i;
    EXPECT_TRUE (drainRecords (*p).empty());
}

TEST (HostParameters, DoubledEG4DelayFollowsTheSynthAtIndex350Only)
{
    TestProcessor p;
    const uint8_t record[4] = { 0, 15, 72, 0 }; // 1024
    // Only the entry at 350 takes the synth's EG4 Delay; the one at 347 keeps its start value of
    // 2048.
    p->midiProcessor->updateHostParameter (record);
    EXPECT_EQ (p->getHostParameter (350)->get(), 1024);
    EXPECT_EQ (p->getHostParameter (347)->get(), 2048);
}

TEST (HostParameters, SynthValueOutsideTheRangeGoesToTheLimitAndTheHostHearsALegalValue)
{
    TestProcessor p;
    HostListener host;
    p->addListener (&host);

    // 63 x 128 + 108 - 8192 = -20, which is clamped to LFO1 Frequency's 0, so the host hears 0.0
    // rather than a value out of range.
    const uint8_t below[4] = { 0, 4, 63, 108 }; // LFO1 Frequency, v = -20
    p->midiProcessor->updateHostParameter (below);
    EXPECT_EQ (p->getHostParameter (330)->get(), 0);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].second, 0.0f);

    // 16383 - 8192 = 8191, which is clamped to MASTER Pitch's 4095, so the host hears 1.0.
    const uint8_t above[4] = { 1, 1, 127, 127 }; // MASTER Pitch, v = 8191
    p->midiProcessor->updateHostParameter (above);
    EXPECT_EQ (p->getHostParameter (0)->get(), 4095);
    EXPECT_EQ (host.changes.back().second, 1.0f);
    EXPECT_TRUE (drainRecords (*p).empty());
    p->removeListener (&host);
}

