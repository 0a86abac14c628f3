#pragma once

#include "LinkEditorView.h"
#include "ReplyIntake.h"

#include <JuceHeader.h>

#include <cstdint>

class MIDIProcessor;

// What the link's timer hands an open editor on each tick: its settings reload, the panel
// reload, the traffic lines and lights, the share of a transfer gone out, the parsed replies
// for its pages and the value display.
//
// Threads: message thread only (the timer); the worker's side reaches it through the link's
// flags and the reply intake's queue.
class EditorFeed
{
public:
    explicit EditorFeed (MIDIProcessor& owner) : link (owner) {}

    // One tick's hand-over. Without an editor, what was parsed for one goes nowhere.
    void tick();

    // Nothing shown of a transfer (only while the timer does not run).
    void reset() noexcept;

private:
    // The editor with its pages, read again before every call: a page may run a modal loop (a
    // save dialog for a delivery), and the host may close the editor inside it. A detached
    // editor is never called again in this tick.
    LinkEditorView* view();
    // The share of this link's transfer that has gone out, on status line 1, and "sent" at its
    // end; keeps the SysEx-out light on meanwhile.
    void showSendProgress();
    void handOverDelivery (LinkEditorView& editor, const ReplyIntake::Delivery& delivery);

    MIDIProcessor& link;

    // The last share shown by showSendProgress, -1 when none is shown, and when it was shown.
    int shownSendPercent = -1;
    uint32_t shownSendPercentAt = 0;

    JUCE_DECLARE_NON_COPYABLE (EditorFeed)
};
