/*
 * Keeps the typed settings in a juce::PropertySet described by a table indexed by SettingId, and
 * the presets as two arrays of fixed-size records, stored and edited, plus a snapshot of the
 * current edit buffer. Setters bump stateRevision and, for some keys, make the linked
 * MIDIProcessor reload its settings. Preset operations change records under presetLock and raise
 * presetsChanged, editBufferModified and editBufferReplaceCount for pollers. createXml writes the
 * settings and base64 records; loadFromXml reads them back, then selects the stored preset index
 * again so that the snapshot and flags follow the loaded records.
 */
#include "PluginSettings.h"
#include "MIDIProcessor.h"
#include "FactoryBank.h"
#include "PatchRecord.h"

#include <cstring>
#include <vector>

namespace
{
enum class SettingType { boolean, integer, text };

struct SettingInfo
{
    const char* key;
    SettingType type;
    int defaultNumber;
    const char* defaultText;
};

// Row i describes SettingId i, so the rows must stay in the enum's numeric order; the type column
// is what findSetting checks before any read or write.
constexpr SettingInfo settingTable[numSettingIds] = {
    { "hideNonKelvo", SettingType::boolean, 1, "" },
    { "forwardSysExtoDAW", SettingType::boolean, 0, "" },
    { "pluginGUIsize", SettingType::integer, 3, "" },
    { "windowWidth", SettingType::integer, 800, "" },
    { "windowHeight", SettingType::integer, 600, "" },
    { "bgColour", SettingType::text, 0, "dddddd" },
    { "screenShotColour", SettingType::integer, 0, "" },
    { "defaultPath", SettingType::text, 0, "" },
    { "toolTips", SettingType::boolean, 1, "" },
    { "thruEnabled", SettingType::boolean, 0, "" },
    { "MIDIsendRate", SettingType::integer, 3, "" },
    { "autoConnectKelvo", SettingType::boolean, 1, "" },
    { "liveScreenshot", SettingType::boolean, 0, "" },
    { "autoPageChange", SettingType::boolean, 0, "" },
    { "presetPatchNumber", SettingType::integer, 0, "" },
};

// Null for an id outside 0..numSettingIds-1 or of another type, which is how a mistyped getter
// yields false, 0 or an empty text and a mistyped setter does nothing.
const SettingInfo* findSetting (SettingId id, SettingType type) noexcept
{
    const auto i = (int) id;
    if (i < 0 || i >= numSettingIds || settingTable[i].type != type)
        return nullptr;
    return &settingTable[i];
}

const char* const rootTag = "KelvoEditPluginSettings";
// Beside "binaryDataEncoded" of a PATCH_ child: that preset's edit buffer, present only when
// it differs from the stored preset.
const char* const editBufferAttribute = "editBufferEncoded";
} // namespace

const char* getSettingKey (SettingId id) noexcept
{
    const auto i = (int) id;
    return (i >= 0 && i < numSettingIds) ? settingTable[i].key : nullptr;
}

PluginSettings::PluginSettings()
    : storedPresets (new Record[numPresets]),
      editBuffers (new Record[numPresets])
{
    // Every preset starts as factory bank 0's patch of the same number, with an equal edit buffer,
    // so editBufferModified starts false while presetsChanged is true and the first
    // takeChangedFlag reports a change.
    for (int i = 0; i < numPresets; ++i)
    {
        std::memcpy (storedPresets[(size_t) i].data(), FactoryBank::getPatch (0, i), patchSize);
        editBuffers[(size_t) i] = storedPresets[(size_t) i];
    }

    editSnapshot = editBuffers[0];
    editBufferModified = storedPresets[0] != editSnapshot;
    presetsChanged = true;
}

PluginSettings::~PluginSettings() = default;

// ---------------------------------------------------------------------------------------------
bool PluginSettings::getBool (SettingId id) const
{
    if (auto* s = findSetting (id, SettingType::boolean))
        return settings.getBoolValue (s->key, s->defaultNumber != 0);
    return false;
}

int PluginSettings::getInt (SettingId id) const
{
    if (auto* s = findSetting (id, SettingType::integer))
        return settings.getIntValue (s->key, s->defaultNumber);
    return 0;
}

juce::String PluginSettings::getString (SettingId id) const
{
    if (auto* s = findSetting (id, SettingType::text))
        return settings.getValue (s->key, s->defaultText);
    return {};
}

void PluginSettings::setBool (SettingId id, bool value)
{
    auto* s = findSetting (id, SettingType::boolean);
    if (s == nullptr)
        return;

    settings.setValue (s->key, value);
    ++stateRevision;

    // Only toolTips skips the link; every other boolean makes the MIDIProcessor reload its
    // settings.
    if (id != SettingId::toolTips)
        notifyLink();
}

void PluginSettings::setInt (SettingId id, int value)
{
    auto* s = findSetting (id, SettingType::integer);
    if (s == nullptr)
        return;

    settings.setValue (s->key, value);
    ++stateRevision;

    // Among the integers only MIDIsendRate reaches the link; window size, GUI size or preset
    // number just bump the revision.
    if (id == SettingId::MIDIsendRate)
        notifyLink();
}

void PluginSettings::setString (SettingId id, const juce::String& value)
{
    if (auto* s = findSetting (id, SettingType::text))
    {
        // Text settings never notify the link.
        settings.setValue (s->key, value);
        ++stateRevision;
    }
}

bool PluginSettings::hasSetting (SettingId id) const
{
    auto* key = getSettingKey (id);
    return key != nullptr && settings.containsKey (key);
}

void PluginSettings::setMidiProcessor (MIDIProcessor* newLink) noexcept { link = newLink; }

void PluginSettings::notifyLink()
{
    if (link != nullptr)
        link->loadSettings();
}

// ---------------------------------------------------------------------------------------------
void PluginSettings::selectPreset (int index)
{
    // An out-of-range index is ignored, so a bad presetPatchNumber from a loaded state keeps the
    // current preset.
    if (index < 0 || index >= numPresets)
        return;

    {
        // Index, replace count, snapshot and modified flag change together under the lock, so a
        // reader inside withCurrentEditBuffer sees a count that matches the buffer.
        const juce::ScopedLock sl (presetLock);
        currentPresetIndex = index;
        ++editBufferReplaceCount;
        editSnapshot = editBuffers[(size_t) index];
        editBufferModified = storedPresets[(size_t) index] != editSnapshot;
    }

    // Kept as a setting as well, after the lock is released, so that createXml saves it and
    // loadFromXml can select it again; this also bumps stateRevision.
    setInt (SettingId::presetPatchNumber, index);
}

void PluginSettings::updateModifiedFlag()
{
    const juce::ScopedLock sl (presetLock);
    const auto i = (size_t) currentPresetIndex.load();
    // The revision moves only when the edit buffer differs from the last snapshot, so edits made
    // through withCurrentEditBuffer count as state changes from the first call after them, and
    // repeated calls without an edit leave it alone.
    if (editSnapshot != editBuffers[i])
        ++stateRevision;
    editSnapshot = editBuffers[i];
    editBufferModified = storedPresets[i] != editSnapshot;
}

void PluginSettings::storePatch (int index, const uint8_t* record)
{
    // Null records, out-of-range indices and records that fail isValidPatchRecord are refused
    // without any change.
    if (record == nullptr || index < 0 || index >= numPresets || ! isValidPatchRecord (record))
        return;

    const juce::ScopedLock sl (presetLock);
    // Only a store into the current preset replaces the buffer being edited, so only then does the
    // count move.
    if (index == currentPresetIndex.load())
        ++editBufferReplaceCount;
    std::memcpy (editBuffers[(size_t) index].data(), record, patchSize);
    std::memcpy (storedPresets[(size_t) index].data(), record, patchSize);
    presetsChanged = true;
    editBufferModified = true;
    ++stateRevision;
}

void PluginSettings::storeCurrentPatch (const uint8_t* record)
{
    storePatch (currentPresetIndex.load(), record);
}

void PluginSettings::commitPreset (int index)
{
    if (index < 0 || index >= numPresets)
        return;

    const juce::ScopedLock sl (presetLock);
    // Only the stored preset changes, so editBufferReplaceCount stays: the buffer being edited
    // keeps its contents.
    storedPresets[(size_t) index] = editBuffers[(size_t) index];
    presetsChanged = true;
    editBufferModified = true;
    ++stateRevision;
}

void PluginSettings::revertPreset (int index)
{
    if (index < 0 || index >= numPresets)
        return;

    const juce::ScopedLock sl (presetLock);
    if (index == currentPresetIndex.load())
        ++editBufferReplaceCount;
    editBuffers[(size_t) index] = storedPresets[(size_t) index];
    presetsChanged = true;
    editBufferModified = true;
    ++stateRevision;
}

juce::String PluginSettings::getPresetName (int index) const
{
    if (index < 0 || index >= numPresets)
        return "?";

    // The record is copied under the lock and its name read after release, so the lock is held
    // only for the copy.
    Record copy;
    {
        const juce::ScopedLock sl (presetLock);
        copy = storedPresets[(size_t) index];
    }
    return getPatchDisplayName (copy.data());
}

juce::String PluginSettings::getCurrentPresetName() const
{
    // juce::CriticalSection is re-entrant, so getPresetName can take the lock again; holding it
    // across both keeps the index from changing before the copy.
    const juce::ScopedLock sl (presetLock);
    return getPresetName (currentPresetIndex.load());
}

juce::String PluginSettings::getPatchDisplayName (const uint8_t* record)
{
    // A null or invalid record gives a single space, unlike the "?" for an index out of range.
    if (record == nullptr || ! isValidPatchRecord (record))
        return " ";
    return juce::String (readPatchName (record));
}

void PluginSettings::setPresetName (int index, const juce::String& name)
{
    if (index < 0 || index >= numPresets)
        return;

    const auto text = name.toStdString();
    const juce::ScopedLock sl (presetLock);
    // The stored preset and its edit buffer are both renamed and restamped within one lock hold.
    for (auto* record : { storedPresets[(size_t) index].data(), editBuffers[(size_t) index].data() })
    {
        setPatchName (text, record);
        stampPatchHeader (record);
    }
    presetsChanged = true;
    ++stateRevision;
}

void PluginSettings::setPresetNameChars (int index, const char* chars)
{
    if (chars == nullptr || index < 0 || index >= numPresets)
        return;

    const juce::ScopedLock sl (presetLock);
    for (auto* record : { storedPresets[(size_t) index].data(), editBuffers[(size_t) index].data() })
    {
        writePatchName (chars, record);
        stampPatchHeader (record);
    }
    presetsChanged = true;
    ++stateRevision;
}

void PluginSettings::setCurrentPresetNameChars (const char* chars)
{
    const juce::ScopedLock sl (presetLock);
    // Re-entrant lock: the index read here is still current when setPresetNameChars takes the lock
    // again.
    setPresetNameChars (currentPresetIndex.load(), chars);
}

bool PluginSettings::takeChangedFlag()
{
    const juce::ScopedLock sl (presetLock);
    const bool modified = editBufferModified.load();
    // Example: modified went from false to true since the last call, so changed is true and
    // lastSeenModified becomes true; an immediate second call returns false unless a preset
    // changed in between.
    const bool changed = presetsChanged.load() || modified != lastSeenModified;
    lastSeenModified = modified;
    presetsChanged = false;
    return changed;
}

void PluginSettings::getStoredPreset (uint8_t* destination) const
{
    const juce::ScopedLock sl (presetLock);
    std::memcpy (destination, storedPresets[(size_t) currentPresetIndex.load()].data(), patchSize);
}

void PluginSettings::getEditBuffer (uint8_t* destination) const
{
    const juce::ScopedLock sl (presetLock);
    std::memcpy (destination, editBuffers[(size_t) currentPresetIndex.load()].data(), patchSize);
}

bool PluginSettings::getStoredPreset (int index, uint8_t* destination) const
{
    if (index < 0 || index >= numPresets)
        return false;

    const juce::ScopedLock sl (presetLock);
    std::memcpy (destination, storedPresets[(size_t) index].data(), patchSize);
    return true;
}

bool PluginSettings::getEditBuffer (int index, uint8_t* destination) const
{
    if (index < 0 || index >= numPresets)
        return false;

    const juce::ScopedLock sl (presetLock);
    std::memcpy (destination, editBuffers[(size_t) index].data(), patchSize);
    return true;
}

void PluginSettings::getSnapshot (uint8_t* destination) const
{
    const juce::ScopedLock sl (presetLock);
    std::memcpy (destination, editSnapshot.data(), patchSize);
}

void PluginSettings::takeSnapshot (uint8_t* destination)
{
    const juce::ScopedLock sl (presetLock);
    // One lock hold across the recompute and the copy, so no edit slips in between.
    updateModifiedFlag();
    std::memcpy (destination, editSnapshot.data(), patchSize);
}

bool PluginSettings::matchesFactoryBank() const
{
    const juce::ScopedLock sl (presetLock);
    // Compares all 50 presets in both arrays with bank 0 and stops at the first difference.
    for (int i = 0; i < numPresets; ++i)
    {
        const auto* factory = FactoryBank::getPatch (0, i);
        if (std::memcmp (storedPresets[(size_t) i].data(), factory, patchSize) != 0
            || std::memcmp (editBuffers[(size_t) i].data(), factory, patchSize) != 0)
            return false;
    }
    return true;
}

bool PluginSettings::isPresetEdited (int index) const
{
    if (index < 0 || index >= numPresets)
        return false;

    const juce::ScopedLock sl (presetLock);
    return storedPresets[(size_t) index] != editBuffers[(size_t) index];
}

// ---------------------------------------------------------------------------------------------
std::unique_ptr<juce::XmlElement> PluginSettings::createXml() const
{
    // Copy the records out first so that the encoding does not hold up the worker.
    std::vector<Record> presets ((size_t) numPresets), edits ((size_t) numPresets);
    {
        const juce::ScopedLock sl (presetLock);
        std::copy (storedPresets.get(), storedPresets.get() + numPresets, presets.begin());
        std::copy (editBuffers.get(), editBuffers.get() + numPresets, edits.begin());
    }

    auto xml = settings.createXml (rootTag);

    for (int i = 0; i < numPresets; ++i)
    {
        const auto& preset = presets[(size_t) i];
        const auto& edit = edits[(size_t) i];
        // loadFromXml finds a preset by this tag alone; the name attribute is never read back.
        auto* child = xml->createNewChildElement ("PATCH_" + juce::String (i));
        child->setAttribute ("name", "patch_" + juce::String (i));
        child->setAttribute ("binaryDataEncoded", juce::MemoryBlock (preset.data(), patchSize).toBase64Encoding());
        // Edits not yet stored travel too, so a saved project or a restarted Standalone comes
        // back with the sound as it was left. Only an edit buffer that differs from its preset
        // is written: a state without edits stays as it always was, and older states (which
        // never carry one) load as before.
        if (edit != preset)
            child->setAttribute (editBufferAttribute, juce::MemoryBlock (edit.data(), patchSize).toBase64Encoding());
    }

    return xml;
}

namespace
{
// The MemoryBlock text form starts with the byte count. A count other than the record size
// can never be accepted, so it is refused before decoding: the decoder would otherwise
// allocate whatever count a damaged state names (a negative one wraps to a huge size).
bool decodePresetText (const juce::String& text, juce::MemoryBlock& out)
{
    // Example: MemoryBlock's text "4096.<base64>" passes this check; "-1.<base64>", "100.<base64>"
    // or text without a dot is refused. The decoded size is checked once more.
    const int dot = text.indexOfChar ('.');
    if (dot < 0 || text.substring (0, dot).getIntValue() != PluginSettings::patchSize)
        return false;

    return out.fromBase64Encoding (text) && out.getSize() == (size_t) PluginSettings::patchSize;
}
} // namespace

void PluginSettings::loadFromXml (const juce::XmlElement& element)
{
    // The settings are replaced first, so the presetPatchNumber read at the end comes from this
    // state, or is the default 0 when the state lacks it.
    settings.restoreFromXml (element);

    // An element with another tag leaves the presets untouched, though the preset is still
    // selected again below.
    if (element.hasTagName (rootTag))
    {
        // Decode outside the lock; only the copies happen under it.
        std::vector<juce::MemoryBlock> decoded ((size_t) numPresets), decodedEdits ((size_t) numPresets);

        for (int i = 0; i < numPresets; ++i)
        {
            const juce::String tag = "PATCH_" + juce::String (i);

            // The first PATCH_i child with a non-empty binaryDataEncoded decides, and the loop
            // breaks even when its decoding fails, so a later duplicate is never tried.
            for (auto* child : element.getChildIterator())
            {
                if (! child->hasTagName (tag))
                    continue;

                const auto text = child->getStringAttribute ("binaryDataEncoded");
                if (text.isEmpty())
                    continue;

                if (decodePresetText (text, decoded[(size_t) i]))
                    decodePresetText (child->getStringAttribute (editBufferAttribute), decodedEdits[(size_t) i]);
                break;
            }
        }

        const juce::ScopedLock sl (presetLock);
        for (int i = 0; i < numPresets; ++i)
        {
            const auto& block = decoded[(size_t) i];
            // A preset missing from the state or damaged keeps its current stored record and edit
            // buffer.
            if (block.getSize() != (size_t) patchSize)
                continue;

            // The preset's own edit buffer when the state kept one, else the preset itself.
            const auto& edit = decodedEdits[(size_t) i].getSize() == (size_t) patchSize ? decodedEdits[(size_t) i] : block;
            std::memcpy (storedPresets[(size_t) i].data(), block.getData(), patchSize);
            std::memcpy (editBuffers[(size_t) i].data(), edit.getData(), patchSize);
            presetsChanged = true;
            editBufferModified = true;
        }
        // Bumped once per load with the root tag, even when no preset decoded.
        ++stateRevision;
    }

    // Recomputes the snapshot and modified flag from the loaded records and bumps
    // editBufferReplaceCount.
    selectPreset (getInt (SettingId::presetPatchNumber));
}
