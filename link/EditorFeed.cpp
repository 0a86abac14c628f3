#include "EditorFeed.h"

#include "MIDIProcessor.h"

LinkEditorView* EditorFeed::view()
{
    auto* editor = link.getEditor();
    return editor != nullptr && editor->hasPages() ? editor : nullptr;
}

void EditorFeed::tick()
{
    if (link.getEditor() == nullptr && link.deliveryPending.load())
    {
        // What was parsed for an editor that has closed goes nowhere.
        link.intake.dropDeliveries();
    }

    if (view() == nullptr)
        return;

    if (link.editorSettingsDue.exchange (false))
        view()->loadSettings();

    // The reload reads the edit buffer as it is now. It waits while panel edits are still
    // on their way to the edit buffer: read before them, it would put their knobs back.
    if (auto* e = view(); e != nullptr && link.refreshPending.load() && link.panelRecordsInFlight.load() <= 0)
    {
        e->loadControlsFromPatch();
        link.refreshPending.store (false);
    }

    if (auto* e = view())
        e->refreshIfChanged();

    for (int line = 0; line < 4; ++line)
    {
        juce::String text;
        if (auto* e = view(); e != nullptr && link.takeUnshownStatusText (line, text))
            e->showTraffic (line, text);
    }

    if (auto* e = view())
    {
        e->setRequestPendingLed (link.slot.isPending());
        showSendProgress();

        if (link.midiInActivity.exchange (0))   e->flashMidiInLed();
        if (link.midiOutActivity.exchange (0))  e->flashMidiOutLed();
        if (link.sysExOutActivity.exchange (0)) e->flashSysExOutLed();
        if (link.sysExInActivity.exchange (0))  e->flashSysExInLed();

        e->tickIndicators();
    }

    if (link.deliveryPending.load())
    {
        // Everything parsed since the last tick, in the order it came; a page may take its
        // time over one (it never runs a modal loop here), and the worker goes on meanwhile.
        const auto ready = link.intake.takeDeliveries();
        for (const auto& d : ready)
            if (auto* e = view())
                handOverDelivery (*e, d);
    }

    if (auto* e = view())
        e->updateValueDisplay();
}

void EditorFeed::showSendProgress()
{
    const auto window = link.getTransferWindow();
    const uint32_t now = link.clock.nowMs();

    if (window.covers (now))
    {
        // The light stays on for the whole transfer, not only while packets are handed over.
        link.sysExOutActivity = 1;
        const uint32_t length = window.until - window.from;
        if (length < MIDIProcessor::sendProgressShownFromMs)
            return;
        const int percent = (int) ((uint64_t) (now - window.from) * 100 / length);
        // Shown again before the traffic line fades: on a slow link a share can take seconds.
        if (percent != shownSendPercent || now - shownSendPercentAt >= MIDIProcessor::sendProgressRepeatMs)
        {
            shownSendPercent = percent;
            shownSendPercentAt = now;
            link.setStatusText ("Sending SysEx data... " + juce::String (percent) + "%", 1);
        }
        return;
    }

    if (shownSendPercent >= 0)
    {
        shownSendPercent = -1;
        link.setStatusText ("SysEx data sent", 1);
    }
}

void EditorFeed::handOverDelivery (LinkEditorView& editor, const ReplyIntake::Delivery& delivery)
{
    // Only to the editor whose page asked; the data goes without its closing checksum.
    if (delivery.session != link.editorSession.load())
        return;
    if (delivery.failure != ReplyFailure::none)
    {
        editor.replyNotTaken (delivery.kind, delivery.slot, delivery.failure);
        return;
    }
    if (delivery.data.size() < 4)
        return;
    editor.deliver (delivery.kind, delivery.data.data(), delivery.data.size() - 4, delivery.slot);
}

void EditorFeed::reset() noexcept
{
    shownSendPercent = -1;
    shownSendPercentAt = 0;
}
