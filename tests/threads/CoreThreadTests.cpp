// Real-thread runs of the preset store and the host parameters' FIFO writers.
#include "../CoreTestSupport.h"
#include "PluginSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace coretest;

TEST (PluginSettings, CopiesNeverSeeAHalfWrittenRecord)
{
    // One thread keeps re-stamping the current edit buffer with new bodies (as the worker
    // applies parameter records); others copy it out and save the state meanwhile. Every
    // copy must be a whole, consistently stamped record.
    PluginSettings s;
    std::atomic<bool> stop { false };

    std::thread writer ([&] {
        for (int round = 0; ! stop.load(); ++round)
            s.withCurrentEditBuffer ([&] (uint8_t* p) {
                std::memset (p + 24, round & 0xFF, 4072);
                stampPatchHeader (p);
            });
    });

    int torn = 0;
    for (int i = 0; i < 2000; ++i)
    {
        Patch copy;
        s.getEditBuffer (copy.data());
        torn += isValidPatchRecord (copy.data()) ? 0 : 1;
        if (i % 400 == 0)
        {
            s.commitPreset (0);
            const auto xml = s.createXml();
            juce::MemoryBlock block;
            block.fromBase64Encoding (xml->getChildByName ("PATCH_0")->getStringAttribute ("binaryDataEncoded"));
            torn += isValidPatchRecord (static_cast<const uint8_t*> (block.getData())) ? 0 : 1;
        }
    }

    stop = true;
    writer.join();
    EXPECT_EQ (torn, 0);
}

TEST (PluginSettings, RestoreCopiesUnderTheStoreLock)
{
    // The host renames a program (preset and edit buffer re-stamped) while the Edit page's
    // "restore" copies the preset back over the edit buffer. Each copy must see the preset
    // whole: a restore taken half-way through a rename leaves an edit buffer whose checksum
    // belongs to another name, which the synth would refuse.
    PluginSettings s;
    std::atomic<bool> stop { false };

    std::thread renamer ([&] {
        for (int round = 0; ! stop.load(); ++round)
            s.setPresetName (4, round % 2 == 0 ? "Renamed even" : "Renamed odd");
    });

    int torn = 0;
    for (int i = 0; i < 3000; ++i)
    {
        s.revertPreset (4);
        Patch edit;
        s.getEditBuffer (4, edit.data());
        torn += isValidPatchRecord (edit.data()) ? 0 : 1;
    }

    stop = true;
    renamer.join();
    EXPECT_EQ (torn, 0);
}

TEST (HostParameters, WritersOnSeveralThreadsNeverInterleaveRecords)
{
    TestProcessor p;
    constexpr int perWriter = 3000;
    std::atomic<int> finished { 0 };

    auto writer = [&] (int index) {
        auto* param = p->getHostParameter (index);
        for (int n = 0; n < perWriter; ++n)
            hostSets (*param, n);
        ++finished;
    };

    std::thread a (writer, 10), b (writer, 90); // OSC1 Level (2, 1), OSC2 Pitch (10, 1)

    std::vector<Record> received;
    while (finished.load() < 2 || p->parameterChangeFifo.hasData())
        for (const auto& r : drainRecords (*p))
            received.push_back (r);
    a.join();
    b.join();

    int lastA = -1, lastB = -1, bad = 0;
    for (const auto& r : received)
    {
        const int raw = r[2] * 128 + r[3];
        if (r[0] == 2 && r[1] == 1 && raw - 8192 > lastA)
            lastA = raw - 8192;
        else if (r[0] == 10 && r[1] == 1 && raw > lastB)
            lastB = raw;
        else
            ++bad; // torn, foreign or out of order
    }
    EXPECT_EQ (bad, 0);
    EXPECT_GT (received.size(), 0u);
}
