#include "RequestSlot.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;
using Replace = RequestSlot::Replace;

TEST (RequestSlot, PayloadChecks)
{
    const Bytes firmware (300, 0x7F);
    Bytes badFirmware = firmware;
    badFirmware[17] = 0x80;

    struct Case { int kind; Bytes payload; bool ok; };
    const Case cases[] = {
        { 1, firmware, true },
        { 1, badFirmware, false },
        { 1, Bytes (199, 0), true }, // the file's size limits are the Firmware page's to check
        { 6, Bytes (256, 0), true },
        { 6, Bytes (255, 0), false },
        { 6, Bytes (257, 0), false },
        { 3, Bytes (3145728, 0), true },
        { 3, Bytes (4096, 0), false },
        { 21, Bytes (17, 'A'), true },
        { 21, Bytes (5, 'A'), false },
        { 9, Bytes { 2 }, true },
        { 9, Bytes {}, true }, // runs as nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ (RequestSlot::payloadAcceptable (c.kind, c.payload.data(), c.payload.size()), c.ok)
            << c.kind << " " << c.payload.size();

    for (int k : { 0, 15, 18, 19, 22, -1 })
        EXPECT_FALSE (RequestSlot::isSlotKind (k)) << k;
    for (int k : { 1, 2, 14, 16, 17, 20, 21 })
        EXPECT_TRUE (RequestSlot::isSlotKind (k)) << k;
}

TEST (RequestSlot, EditorSeesRefusalsWithoutEditorTheNewestWinsButThePollNeverDisplaces)
{
    RequestSlot slot;
    EXPECT_TRUE (slot.post (8, {}, true, Replace::whenNoEditor));
    EXPECT_FALSE (slot.post (4, {}, true, Replace::whenNoEditor));
    EXPECT_EQ (slot.getKind(), 8);

    EXPECT_TRUE (slot.post (20, Bytes { 3 }, false, Replace::whenNoEditor));
    EXPECT_EQ (slot.getKind(), 20);

    // The once-a-second status request must not throw a preset load away.
    EXPECT_FALSE (slot.post (5, Bytes { 0 }, false, Replace::never));
    EXPECT_EQ (slot.getKind(), 20);
}

TEST (RequestSlot, FinishingARunKeepsARequestPostedDuringIt)
{
    RequestSlot slot;
    ASSERT_TRUE (slot.post (20, Bytes { 3 }, false, Replace::whenNoEditor));

    RequestSlot::Taken taken;
    Bytes running;
    ASSERT_TRUE (slot.take (taken, running));
    EXPECT_EQ (taken.kind, 20);
    EXPECT_EQ (running, Bytes { 3 });
    EXPECT_TRUE (slot.isPending()); // an open editor is refused until the run ends

    // With no editor a host's program change arrives while the first one runs.
    ASSERT_TRUE (slot.post (20, Bytes { 7 }, false, Replace::whenNoEditor));
    EXPECT_EQ (running, Bytes { 3 }); // the run keeps its own payload
    slot.finish (taken.generation);
    ASSERT_TRUE (slot.isPending());

    ASSERT_TRUE (slot.take (taken, running));
    EXPECT_EQ (running, Bytes { 7 });
    slot.finish (taken.generation);
    EXPECT_FALSE (slot.isPending());
    EXPECT_EQ (slot.getKind(), 0);
    EXPECT_FALSE (slot.take (taken, running));
}
