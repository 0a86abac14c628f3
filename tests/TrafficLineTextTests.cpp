#include "AwaitedReplies.h"
#include "ReplyTable.h"
#include "TrafficLineText.h"
#include "WindowLayout.h"

#include <gtest/gtest.h>

namespace
{
// The digits of a text, in order: a shortened text must keep every count it tells.
juce::String digitsOf (const juce::String& text) { return text.retainCharacters ("0123456789"); }

juce::String lapsedText (ReplyDestination destination)
{
    AwaitedReply asked;
    asked.replyCommand = 50;
    asked.route.destination = destination;
    return AwaitedReplies::lapsedText ({ asked });
}
} // namespace

// Every failure a traffic line holds is read whole on its line at each of the seven window
// sizes: at the line's font or a little smaller or narrower, or in its short form with its
// counts, never cut off. Where there is room, nothing is shortened.
TEST (TrafficLineText, EveryFailureFitsWholeOnItsLineAtEveryWindowSize)
{
    struct Failure { int line; juce::String prefix, text; };
    const Failure failures[] = {
        { 0, "KELVO INPUT: ", lapsedText (ReplyDestination::editBuffer) },
        { 0, "KELVO INPUT: ", lapsedText (ReplyDestination::librarian) },
        { 0, "KELVO INPUT: ", ReplyTable::lengthErrorText (3145731, 3145732) },
        { 0, "KELVO INPUT: ", ReplyTable::lengthErrorText (2756, 4100) },
        { 0, "KELVO INPUT: ", ReplyTable::crcErrorText() },
        { 0, "KELVO INPUT: ", "aborted - SysEx not received correctly" },
        { 0, "KELVO INPUT: ", "Received patch is not a valid patch: not taken" },
        { 0, "KELVO INPUT: ", "Received patch not stored: another preset was chosen meanwhile" },
        { 0, "KELVO INPUT: ", "Received patch not taken: too many edits made meanwhile" },
        { 1, "KELVO OUTPUT: ", "Already busy sending!" },
        { 1, "KELVO OUTPUT: ", "No Kelvo device available." },
    };
    const juce::Font font (10.0f);
    const auto border = juce::Label().getBorderSize();

    for (int guiSize = 1; guiSize <= 7; ++guiSize)
    {
        const auto size = WindowLayout::sizeForGuiSize (guiSize);
        const auto layout = WindowLayout::compute (size.x, size.y);
        for (const auto& f : failures)
        {
            SCOPED_TRACE ("size " + std::to_string (guiSize) + ": " + f.text.toStdString());
            const auto area = border.subtractedFrom (layout.lines[(size_t) f.line]);
            const auto lineText = f.prefix + f.text;
            const auto choice = TrafficLineText::choose (font, lineText, (float) area.getWidth(), (float) area.getHeight());

            EXPECT_TRUE (choice.fits) << "drawn as \"" << choice.text << "\"";
            EXPECT_LE (font.withHeight (choice.height).getStringWidthFloat (choice.text) * choice.horizontalScale,
                       (float) area.getWidth() + 0.01f);
            EXPECT_TRUE (choice.text.startsWith (f.prefix));
            EXPECT_EQ (digitsOf (choice.text), digitsOf (lineText)) << "a count was lost: \"" << choice.text << "\"";
            if (guiSize == 7)
                EXPECT_EQ (choice.text, lineText) << "shortened with room to spare";
        }
    }
}

TEST (TrafficLineText, ShortFormsKeepTheCountsAndLeaveOtherTextsAlone)
{
    EXPECT_EQ (TrafficLineText::shortForm ("Incorrect sysex length: 2756 Expected: 4100"), "Length 2756, not 4100");
    EXPECT_EQ (TrafficLineText::shortForm ("No answer from the synthesizer: patch not taken"), "No answer: patch not taken");
    EXPECT_EQ (TrafficLineText::shortForm ("Received SysEx... 609 bytes (10%)"), "SysEx 609 bytes (10%)");
    EXPECT_EQ (TrafficLineText::shortForm ("Received status"), "Received status");
}
