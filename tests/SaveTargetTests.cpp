/*
 * Checks SaveTarget's naming for saved files. The kind's extension is appended unless the typed
 * name already ends with it, compared without regard to case. Separate question about replacing is
 * needed only when the extension changed the name and the resulting file already exists.
 */
#include "SaveTarget.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

TEST (SaveTarget, TheKindsExtensionIsAddedUnlessTheNameEndsWithIt)
{
    // A trailing dot is not doubled: "mybank." becomes "mybank.bpatt".
    const struct { const char* typed; const char* extension; const char* saved; } table[] {
        { "mybank", ".bpatch", "mybank.bpatch" },
        { "mybank.bpatch", ".bpatch", "mybank.bpatch" },
        { "MYBANK.BPATCH", ".bpatch", "MYBANK.BPATCH" },
        { "bank 3", ".bpatch", "bank 3.bpatch" },
        // A dot in the name is no extension of the kind: the load dialog would not list it.
        { "Pads v1.2", ".patch", "Pads v1.2.patch" },
        { "Backup 1.5", ".dat", "Backup 1.5.dat" },
        { "mybank.txt", ".bpatch", "mybank.txt.bpatch" },
        { "groove.patch", ".patt", "groove.patch.patt" },
        { "song.bseq", ".seq", "song.bseq.seq" },
        { "all.setup", ".setup", "all.setup" },
        { "mybank.", ".bpatt", "mybank.bpatt" },
    };
    for (auto& row : table)
        EXPECT_EQ (SaveTarget::fileNameWithExtension (row.typed, row.extension), row.saved) << row.typed;
}

TEST (SaveTarget, OnlyANameThatChangedAndIsTakenNeedsItsOwnQuestion)
{
    TempFolder t;
    EXPECT_EQ (SaveTarget::withExtension (t.dir.getChildFile ("Pads v1.2"), ".patch"), t.dir.getChildFile ("Pads v1.2.patch"));

    // The dialog asked about the name as typed.
    const auto typed = t.dir.getChildFile ("mybank");
    const auto target = SaveTarget::withExtension (typed, ".bpatch");
    // The target does not exist yet, so there is nothing to ask about.
    EXPECT_FALSE (SaveTarget::needsReplaceQuestion (typed, target));
    // Creates the target so that it now exists.
    target.replaceWithText ("old");
    EXPECT_TRUE (SaveTarget::needsReplaceQuestion (typed, target));
    // An unchanged name was already asked about by the dialog.
    EXPECT_FALSE (SaveTarget::needsReplaceQuestion (target, target));
    EXPECT_EQ (SaveTarget::replaceQuestion (target), "\"mybank.bpatch\" already exists. Replace it?");
}
