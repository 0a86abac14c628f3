/*
 * An editor view for tests that draws nothing and keeps what the link calls on it. It stores
 * traffic texts per line, counts LED flashes, indicator ticks and panel reloads, and appends every
 * delivery and refused reply in call order. Tests drive the link, then read the public fields
 * directly. pagesExist answers both hasPages and hasEditPage.
 */
#pragma once

#include "LinkEditorView.h"

#include <array>
#include <vector>

// The editor as a recorder: what the link's timer showed and handed over, in order.
class RecordingEditorView final : public LinkEditorView
{
public:
    struct Delivery
    {
        DeliveryKind kind;
        std::vector<uint8_t> data;
        // Stays -1 unless deliver passes a slot.
        int slot = -1;
    };

    bool hasPages() const override { return pagesExist; }
    // line indexes the four-entry traffic array without a check, so it must be 0 to 3.
    void showTraffic (int line, const juce::String& text) override { traffic[(size_t) line].add (text); }
    void setRequestPendingLed (bool on) override { requestLed = on; }
    void flashMidiInLed() override { ++flashes[0]; }
    void flashMidiOutLed() override { ++flashes[1]; }
    void flashSysExOutLed() override { ++flashes[2]; }
    void flashSysExInLed() override { ++flashes[3]; }
    void tickIndicators() override { ++ticks; }
    void loadSettings() override {}
    void repaintSettingsPage() override {}
    bool hasEditPage() const override { return pagesExist; }
    void selectPresetItem (int) override {}
    void loadControlsFromPatch() override { ++panelReloads; }
    void refreshIfChanged() override {}
    void updateValueDisplay() override {}
    void deliver (DeliveryKind kind, const uint8_t* data, size_t size, int slot) override
    {
        // Copies the size bytes into the record, so it stays readable after the caller's buffer
        // changes.
        deliveries.push_back ({ kind, std::vector<uint8_t> (data, data + size), slot });
    }

    void replyNotTaken (DeliveryKind kind, int slot, ReplyFailure why) override { notTaken.push_back ({ kind, slot, why }); }

    // Gives the newest text shown on that line, or an empty String when the line has none.
    juce::String lastTraffic (int line) const { return traffic[(size_t) line].isEmpty() ? juce::String() : traffic[(size_t) line][traffic[(size_t) line].size() - 1]; }

    bool pagesExist = true;
    std::array<juce::StringArray, 4> traffic;
    // Indexed 0 MIDI in, 1 MIDI out, 2 SysEx out, 3 SysEx in; note that SysEx in comes after SysEx
    // out.
    std::array<int, 4> flashes {};
    bool requestLed = false;
    int ticks = 0;
    int panelReloads = 0;
    std::vector<Delivery> deliveries;

    struct NotTaken
    {
        DeliveryKind kind;
        int slot;
        ReplyFailure why;
    };
    std::vector<NotTaken> notTaken;
};
