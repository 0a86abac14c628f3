#pragma once

#include <JuceHeader.h>
#include <cstddef>
#include <cstdint>

#include "DeliveryKind.h"

// The editor as the link sees it. The link calls these only on the message thread, and only
// between the editor's attach and detach; the worker never touches the editor and reads
// the editor's presence and shown tab from atomics that the link owns.
class LinkEditorView
{
public:
    virtual ~LinkEditorView() = default;

    // The Edit, librarian and Firmware pages all exist (deliveries and refreshes need them).
    virtual bool hasPages() const = 0;

    // Window: traffic lines, lights, settings reload, Settings page repaint.
    virtual void showTraffic (int line, const juce::String& text) = 0;
    virtual void setRequestPendingLed (bool on) = 0;
    virtual void flashMidiInLed() = 0;
    virtual void flashMidiOutLed() = 0;
    virtual void flashSysExOutLed() = 0;
    virtual void flashSysExInLed() = 0;
    virtual void tickIndicators() = 0;
    virtual void loadSettings() = 0;
    virtual void repaintSettingsPage() = 0;

    // Edit page.
    virtual bool hasEditPage() const = 0;
    virtual void selectPresetItem (int index) = 0;
    virtual void loadControlsFromPatch() = 0;
    virtual void refreshIfChanged() = 0;
    virtual void updateValueDisplay() = 0;

    // A parsed reply for the page that asked for it (librarian, backup save, device info,
    // screenshot view), whichever page is shown. `slot`: the librarian row a single item was
    // asked for, -1 for the row current now. Returns at once: it never waits for the user.
    virtual void deliver (DeliveryKind kind, const uint8_t* data, size_t size, int slot) = 0;

    // The answer a librarian request waited for never came, or came damaged: `kind` is what it
    // asked for, `slot` as for deliver. Nothing was stored.
    virtual void replyNotTaken (DeliveryKind, int /*slot*/, ReplyFailure) {}
};
