#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "SettingId.h"

class MIDIProcessor;

// The plug-in's whole persistent state: the fifteen settings, the 50 presets that the host
// sees as programs and one edit buffer per preset.
//
// Several threads use the store at once (host threads, the message thread, the worker). The
// settings live in a juce::PropertySet, which locks itself. Presets, edit buffers, snapshot,
// current index and flags are guarded by presetLock; every preset operation takes it for its
// whole copy-and-restamp, nothing outside this class ever sees a pointer into the records
// (records are copied out, or handed for a moment to a pure function that runs under the
// lock), and no call leaves this class while the lock is held.
class PluginSettings
{
public:
    static constexpr int numPresets = 50;
    static constexpr int patchSize = 4096;

    PluginSettings();
    ~PluginSettings();

    // --- settings ---
    // Typed reads give the key's default while the set does not hold it; a read of a key of
    // another type gives false, 0 or an empty text.
    bool getBool (SettingId id) const;
    int getInt (SettingId id) const;
    juce::String getString (SettingId id) const;

    // Writes of a key of another type do nothing. Every bool but toolTips, and MIDIsendRate,
    // make the link re-read its settings afterwards.
    void setBool (SettingId id, bool value);
    void setInt (SettingId id, int value);
    void setString (SettingId id, const juce::String& value);

    // True when the set holds the key (a key never written, or dropped by a state load, is absent).
    bool hasSetting (SettingId id) const;

    void setMidiProcessor (MIDIProcessor* link) noexcept;

    // --- presets ---
    void selectPreset (int index);
    void updateModifiedFlag();
    // Stores a valid patch record (anything else is refused) as stored preset and edit buffer.
    void storePatch (int index, const uint8_t* record);
    void storeCurrentPatch (const uint8_t* record);
    // "store": edit buffer over stored preset; "restore": the other way.
    void commitPreset (int index);
    void revertPreset (int index);

    juce::String getPresetName (int index) const;
    juce::String getCurrentPresetName() const;
    static juce::String getPatchDisplayName (const uint8_t* record);

    void setPresetName (int index, const juce::String& name);
    // chars: a 16-character name buffer (printable ASCII kept, anything else becomes a space).
    void setPresetNameChars (int index, const char* chars);
    void setCurrentPresetNameChars (const char* chars);

    // True when a preset or name changed, or the modified state changed, since the last call.
    bool takeChangedFlag();

    // Copy-out accessors (patchSize bytes each). Without an index: the current preset.
    void getStoredPreset (uint8_t* destination) const;
    void getEditBuffer (uint8_t* destination) const;
    bool getStoredPreset (int index, uint8_t* destination) const;
    bool getEditBuffer (int index, uint8_t* destination) const;
    // The copy of the current edit buffer taken by the last updateModifiedFlag.
    void getSnapshot (uint8_t* destination) const;
    // updateModifiedFlag and a copy of the snapshot it takes, under one lock: the current
    // edit buffer as it is now.
    void takeSnapshot (uint8_t* destination);

    int getCurrentPresetIndex() const noexcept { return currentPresetIndex.load(); }
    // Counts the times the current edit buffer was replaced whole: a preset chosen (also by a
    // state restore), a patch stored into the current preset, a "restore". Changed under the
    // store's lock: read inside withCurrentEditBuffer, it tells whether the patch asked for
    // from the synthesizer is still the one the user is editing.
    uint32_t getEditBufferReplaceCount() const noexcept { return editBufferReplaceCount.load(); }
    bool isEditBufferModified() const noexcept { return editBufferModified.load(); }
    bool havePresetsChanged() const noexcept { return presetsChanged.load(); }
    // Grows with every change to what createXml writes (a setting, a stored preset, a name,
    // an edit buffer once updateModifiedFlag has seen it, a state load), so whoever keeps the
    // state on disk can tell that it is out of date without building it.
    uint32_t getStateRevision() const noexcept { return stateRevision.load(); }
    // Every stored preset and edit buffer holds factory bank 0's patch of its number: nothing
    // of the user's would be lost by going back to the factory bank.
    bool matchesFactoryBank() const;
    // Edit buffer index differs from stored preset index (the preset list's edit mark).
    bool isPresetEdited (int index) const;

    // Runs fn (uint8_t* editBuffer) on the current edit buffer under the store's lock. fn must
    // be short and pure: no locks, no calls into the link, the editor or this store. Writers
    // re-stamp the record inside fn.
    template <typename Fn>
    decltype (auto) withCurrentEditBuffer (Fn&& fn)
    {
        const juce::ScopedLock sl (presetLock);
        return fn (editBuffers[(size_t) currentPresetIndex.load()].data());
    }

    // --- host state ---
    std::unique_ptr<juce::XmlElement> createXml() const;
    void loadFromXml (const juce::XmlElement& element);

private:
    using Record = std::array<uint8_t, patchSize>;

    void notifyLink();

    std::unique_ptr<Record[]> storedPresets;
    std::unique_ptr<Record[]> editBuffers;
    std::atomic<bool> presetsChanged { true };
    std::atomic<bool> editBufferModified { false };
    Record editSnapshot {};
    std::atomic<int> currentPresetIndex { 0 };
    std::atomic<uint32_t> editBufferReplaceCount { 0 };
    std::atomic<uint32_t> stateRevision { 0 };
    MIDIProcessor* link = nullptr;
    juce::PropertySet settings { false };

    bool lastSeenModified = false; // takeChangedFlag's remembered value, one per store
    juce::CriticalSection presetLock;

    JUCE_DECLARE_NON_COPYABLE (PluginSettings)
};
