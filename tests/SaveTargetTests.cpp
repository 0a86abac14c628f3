#include "SaveTarget.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

TEST (SaveTarget, TheFormatsExtensionIsAddedOnlyWhenNoneWasTyped)
{
    TempFolder t;
    const struct { const char* typed; const char* saved; } table[] {
        { "mybank", "mybank.bpatch" },
        { "mybank.bpatch", "mybank.bpatch" },
        { "MYBANK.BPATCH", "MYBANK.BPATCH" },
        { "song.v2", "song.v2" },        // an extension of the user's own is kept
        { "bank 3", "bank 3.bpatch" },
    };
    for (auto& row : table)
        EXPECT_EQ (SaveTarget::withExtension (t.dir.getChildFile (row.typed), ".bpatch"), t.dir.getChildFile (row.saved)) << row.typed;

    // Only a name that changed and is taken needs its own question: the dialog asked about the other.
    const auto typed = t.dir.getChildFile ("mybank");
    const auto target = SaveTarget::withExtension (typed, ".bpatch");
    EXPECT_FALSE (SaveTarget::needsReplaceQuestion (typed, target));
    target.replaceWithText ("old");
    EXPECT_TRUE (SaveTarget::needsReplaceQuestion (typed, target));
    EXPECT_FALSE (SaveTarget::needsReplaceQuestion (target, target));
    EXPECT_EQ (SaveTarget::replaceQuestion (target), "\"mybank.bpatch\" already exists. Replace it?");
}
