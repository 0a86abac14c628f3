/*
 * Checks the plugin's settings store: typed settings with defaults, and the 50 presets, each with
 * a stored record and a separate edit buffer. It also covers saving and loading both through XML.
 * Tests reach the records through the helpers below, which copy one record out and fail the test
 * if the read is refused. The flags are tested in their order of use. A store or edit marks the
 * state modified until updateModifiedFlag checks it, takeChangedFlag reports a move of that state
 * once, and each write to the saved state moves getStateRevision while reads leave it alone.
 */
#include "CoreTestSupport.h"
#include "FactoryBank.h"
#include "PatchFieldMap.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"

#include <gtest/gtest.h>

#include <functional>


using namespace coretest;

namespace
{
// A refused read fails the test but still returns the default-built Patch, so the caller can carry
// on.
Patch storedPreset (const PluginSettings& s, int i)
{
    Patch p;
    EXPECT_TRUE (s.getStoredPreset (i, p.data()));
    return p;
}

// The edit buffer of an index is kept apart from its stored preset, so it gets its own reader.
Patch editBuffer (const PluginSettings& s, int i)
{
    Patch p;
    EXPECT_TRUE (s.getEditBuffer (i, p.data()));
    return p;
}

bool isStamped (const Patch& p) { return isValidPatchRecord (p.data()); }

// JUCE's MemoryBlock text form, as the store writes it: the byte count, a dot, then the bytes six
// bits to a character.
juce::String encoded (const Patch& p) { return juce::MemoryBlock (p.data(), p.size()).toBase64Encoding(); }
} // namespace

TEST (PluginSettings, FreshStore)
{
    PluginSettings s;
    // Nothing is set yet, yet presetPatchNumber reads the default 0, so preset 0 is current;
    // havePresetsChanged starts true.
    EXPECT_FALSE (s.hasSetting (SettingId::presetPatchNumber));
    EXPECT_EQ (s.getInt (SettingId::presetPatchNumber), 0);
    EXPECT_EQ (s.getCurrentPresetIndex(), 0);
    EXPECT_FALSE (s.isEditBufferModified());
    EXPECT_TRUE (s.havePresetsChanged());

    // Each preset starts as the matching patch of factory bank 0, with an equal edit buffer and
    // its name read from the factory record.
    for (int i = 0; i < PluginSettings::numPresets; ++i)
    {
        const auto preset = storedPreset (s, i);
        EXPECT_EQ (std::memcmp (preset.data(), FactoryBank::getPatch (0, i), 4096), 0) << i;
        EXPECT_EQ (editBuffer (s, i), preset) << i;
        EXPECT_EQ (s.getPresetName (i), juce::String (readPatchName (FactoryBank::getPatch (0, i)))) << i;
    }

    Patch snapshot, current;
    s.getSnapshot (snapshot.data());
    s.getEditBuffer (current.data());
    // With nothing edited, the snapshot and the current edit buffer match.
    EXPECT_EQ (snapshot, current);
}

TEST (PluginSettings, TypedAccessDefaultsAndWrongTypes)
{
    PluginSettings s;
    // The value each getter returns while its key is unset.
    EXPECT_TRUE (s.getBool (SettingId::hideNonKelvo));
    EXPECT_FALSE (s.getBool (SettingId::forwardSysExtoDAW));
    EXPECT_EQ (s.getInt (SettingId::pluginGUIsize), 3);
    EXPECT_EQ (s.getInt (SettingId::windowWidth), 800);
    EXPECT_EQ (s.getInt (SettingId::windowHeight), 600);
    EXPECT_EQ (s.getString (SettingId::bgColour), "dddddd");
    EXPECT_EQ (s.getInt (SettingId::screenShotColour), 0);
    EXPECT_EQ (s.getString (SettingId::defaultPath), "");
    EXPECT_TRUE (s.getBool (SettingId::toolTips));
    EXPECT_FALSE (s.getBool (SettingId::thruEnabled));
    EXPECT_EQ (s.getInt (SettingId::MIDIsendRate), 3);
    EXPECT_TRUE (s.getBool (SettingId::autoConnectKelvo));
    EXPECT_FALSE (s.getBool (SettingId::liveScreenshot));
    EXPECT_FALSE (s.getBool (SettingId::autoPageChange));

    // Reads and writes of a key of another type.
    EXPECT_EQ (s.getInt (SettingId::hideNonKelvo), 0);
    EXPECT_FALSE (s.getBool (SettingId::pluginGUIsize));
    EXPECT_EQ (s.getString (SettingId::MIDIsendRate), "");
    // An id outside the enum reads as false.
    EXPECT_FALSE (s.getBool ((SettingId) 99));
    s.setInt (SettingId::toolTips, 5);
    s.setBool (SettingId::bgColour, true);
    s.setString (SettingId::windowWidth, "12");
    // A write through the wrong type's setter leaves the key unset, so the getters keep returning
    // their defaults.
    EXPECT_FALSE (s.hasSetting (SettingId::toolTips));
    EXPECT_FALSE (s.hasSetting (SettingId::bgColour));
    EXPECT_FALSE (s.hasSetting (SettingId::windowWidth));

    s.setBool (SettingId::toolTips, false);
    s.setInt (SettingId::pluginGUIsize, 6);
    s.setString (SettingId::bgColour, "123456");
    EXPECT_FALSE (s.getBool (SettingId::toolTips));
    EXPECT_EQ (s.getInt (SettingId::pluginGUIsize), 6);
    EXPECT_EQ (s.getString (SettingId::bgColour), "123456");
}

TEST (PluginSettings, LinkRereadsItsSettingsAfterLinkSettingsOnly)
{
    TestProcessor p;
    auto& s = p->pluginSettings;
    auto& link = *p->midiProcessor;

    // A reload would copy liveScreenshot (false) over this marker.
    link.liveScreenshotFlag = true;
    // Toggles, numbers and text that the link does not take leave the marker set, so none of them
    // reloaded it.
    s.setBool (SettingId::toolTips, false);
    s.setInt (SettingId::pluginGUIsize, 5);
    s.setString (SettingId::defaultPath, "/tmp");
    EXPECT_TRUE (link.liveScreenshotFlag.load());

    s.setBool (SettingId::forwardSysExtoDAW, true);
    // forwardSysExtoDAW does reload the link, and liveScreenshot, still false, overwrites the
    // marker.
    EXPECT_FALSE (link.liveScreenshotFlag.load());

    s.setBool (SettingId::liveScreenshot, true);
    EXPECT_TRUE (link.liveScreenshotFlag.load());

    s.setInt (SettingId::MIDIsendRate, 7);
    // The link keeps 3044 for the setting 7, not the setting's own number.
    EXPECT_EQ (link.sendRate.load(), 3044u);
}

TEST (PluginSettings, PresetBlocksUseMemoryBlockTextForm)
{
    const uint8_t one = 0x01, all = 0xFF;
    // These two single bytes pin down the exact characters the store must write.
    EXPECT_EQ (juce::MemoryBlock (&one, 1).toBase64Encoding(), "1.A.");
    EXPECT_EQ (juce::MemoryBlock (&all, 1).toBase64Encoding(), "1.+C");

    PluginSettings s;
    const auto xml = s.createXml();
    ASSERT_EQ (xml->getTagName(), "KelvoEditPluginSettings");

    int patches = 0;
    // VALUE children hold the settings. Every other child must be PATCH_n in order from 0, with
    // name as its first attribute.
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName() == "VALUE")
            continue;
        EXPECT_EQ (child->getTagName(), "PATCH_" + juce::String (patches));
        EXPECT_EQ (child->getAttributeName (0), "name");
        EXPECT_EQ (child->getStringAttribute ("name"), "patch_" + juce::String (patches));
        const auto text = child->getStringAttribute ("binaryDataEncoded");
        EXPECT_TRUE (text.startsWith ("4096."));
        // 4096 bytes are 32768 bits, and 32768 / 6 = 5461.3 rounds up to 5462 characters after the
        // five-character prefix 4096 and a dot.
        EXPECT_EQ (text.length(), 5 + 5462);
        EXPECT_EQ (text, encoded (storedPreset (s, patches)));
        ++patches;
    }
    // One child for each of the 50 presets.
    EXPECT_EQ (patches, 50);
}

TEST (PluginSettings, XmlRoundTripKeepsPresetsAndSetSettingsOnly)
{
    PluginSettings source;
    source.storePatch (5, makePatch ("Five", 0x55).data());
    source.setBool (SettingId::liveScreenshot, true);
    source.setString (SettingId::bgColour, "102030");
    source.selectPreset (9);

    PluginSettings restored;
    // A setting found only in the target is dropped by the load, which returns it to its default
    // 3.
    restored.setInt (SettingId::pluginGUIsize, 7);
    restored.loadFromXml (*source.createXml());

    for (int i = 0; i < PluginSettings::numPresets; ++i)
    {
        EXPECT_EQ (storedPreset (restored, i), storedPreset (source, i)) << i;
        EXPECT_EQ (editBuffer (restored, i), storedPreset (source, i)) << i;
    }
    // Stored names are padded with blanks to 16 characters.
    EXPECT_EQ (restored.getPresetName (5), "Five            ");
    EXPECT_EQ (restored.getCurrentPresetIndex(), 9);
    EXPECT_TRUE (restored.getBool (SettingId::liveScreenshot));
    EXPECT_EQ (restored.getString (SettingId::bgColour), "102030");
    // Set in the target only: the load forgets it.
    EXPECT_FALSE (restored.hasSetting (SettingId::pluginGUIsize));
    EXPECT_EQ (restored.getInt (SettingId::pluginGUIsize), 3);
    EXPECT_FALSE (restored.hasSetting (SettingId::toolTips));
}

TEST (PluginSettings, EditsNotYetStoredTravelWithTheState)
{
    // A level moved to 88 % and not stored: the state brings it back, preset and edit apart.
    PluginSettings source;
    source.selectPreset (9);
    // Flipping byte 300 and restamping makes a valid edit that differs from the stored preset.
    source.withCurrentEditBuffer ([] (uint8_t* p) { p[300] ^= 0xFF; stampPatchHeader (p); });
    const auto edited = editBuffer (source, 9);
    ASSERT_NE (edited, storedPreset (source, 9));
    const auto xml = source.createXml();

    PluginSettings restored;
    restored.loadFromXml (*xml);
    for (int i = 0; i < PluginSettings::numPresets; ++i)
    {
        EXPECT_EQ (storedPreset (restored, i), storedPreset (source, i)) << i;
        EXPECT_EQ (editBuffer (restored, i), editBuffer (source, i)) << i;
    }
    // A loaded edit that differs from its preset marks the store modified right away.
    EXPECT_TRUE (restored.isEditBufferModified());
    Patch snapshot;
    restored.getSnapshot (snapshot.data());
    EXPECT_EQ (snapshot, edited);

    // Only a preset whose edit buffer differs carries one: a state without edits keeps its
    // old form exactly.
    int carried = 0;
    for (auto* child : xml->getChildIterator())
        carried += child->hasAttribute ("editBufferEncoded") ? 1 : 0;
    // Only preset 9 was edited, so exactly one child carries editBufferEncoded.
    EXPECT_EQ (carried, 1);
    const auto plain = PluginSettings().createXml();
    for (auto* child : plain->getChildIterator())
        EXPECT_FALSE (child->hasAttribute ("editBufferEncoded"));

    // A state without edit buffers (as every older one) loads as before: each edit buffer is
    // its preset. One whose edit buffer is damaged in length, or that comes without a preset,
    // takes nothing from it.
    const auto want4 = makePatch ("Four", 0x44);
    juce::XmlElement old ("KelvoEditPluginSettings");
    old.createNewChildElement ("PATCH_4")->setAttribute ("binaryDataEncoded", encoded (want4));
    auto* five = old.createNewChildElement ("PATCH_5");
    five->setAttribute ("binaryDataEncoded", encoded (want4));
    // A count of 100 is not a whole record, so it is refused, and preset 5's edit buffer falls
    // back to its preset.
    five->setAttribute ("editBufferEncoded", "100.ABC");
    auto* six = old.createNewChildElement ("PATCH_6");
    // An edit buffer without binaryDataEncoded is ignored, so preset 6 keeps its factory record
    // and a matching edit buffer.
    six->setAttribute ("editBufferEncoded", encoded (want4));
    restored.loadFromXml (old);
    EXPECT_EQ (editBuffer (restored, 4), want4);
    EXPECT_EQ (editBuffer (restored, 5), want4);
    EXPECT_EQ (editBuffer (restored, 6), storedPreset (restored, 6));
    EXPECT_NE (storedPreset (restored, 6), want4);
}

TEST (PluginSettings, DamagedPresetChildrenLeaveTheirPresetsAlone)
{
    PluginSettings s;
    const auto before3 = storedPreset (s, 3);
    const auto before6 = storedPreset (s, 6);
    const auto want4 = makePatch ("Four", 0x44);
    const auto want8 = makePatch ("Eight", 0x88);

    // A record of 100 zero bytes, too short to be taken.
    std::array<uint8_t, 100> shortRecord {};
    juce::XmlElement e ("kelvoeditpluginsettings"); // tag letter case is ignored
    e.createNewChildElement ("PATCH_3")->setAttribute ("binaryDataEncoded",
                                                       juce::MemoryBlock (shortRecord.data(), 100).toBase64Encoding());
    // An empty text is refused, and the later PATCH_4 with the same tag is still applied.
    e.createNewChildElement ("PATCH_4")->setAttribute ("binaryDataEncoded", "");
    e.createNewChildElement ("PATCH_4")->setAttribute ("binaryDataEncoded", encoded (want4));
    // Counts that the decoder would otherwise take as an allocation size.
    e.createNewChildElement ("PATCH_6")->setAttribute ("binaryDataEncoded", "-1.ABCD");
    e.createNewChildElement ("PATCH_7")->setAttribute ("binaryDataEncoded", "2000000000.ABCD");
    // Child tags ignore letter case too, but attribute names do not, so PATCH_9's
    // BinaryDataEncoded is not read.
    e.createNewChildElement ("patch_8")->setAttribute ("binaryDataEncoded", encoded (want8));
    e.createNewChildElement ("PATCH_9")->setAttribute ("BinaryDataEncoded", encoded (want8));
    // Index 50 is past the last preset and is skipped.
    e.createNewChildElement ("PATCH_50")->setAttribute ("binaryDataEncoded", encoded (want8));

    const auto before7 = storedPreset (s, 7);
    const auto before9 = storedPreset (s, 9);
    s.loadFromXml (e);

    EXPECT_EQ (storedPreset (s, 3), before3);
    EXPECT_EQ (storedPreset (s, 4), want4);
    EXPECT_EQ (editBuffer (s, 4), want4);
    EXPECT_EQ (storedPreset (s, 6), before6);
    EXPECT_EQ (storedPreset (s, 7), before7);
    EXPECT_EQ (storedPreset (s, 8), want8);
    EXPECT_EQ (storedPreset (s, 9), before9);
}

TEST (PluginSettings, LoadedRecordsAreKeptAsTheyAreAndNamedBlankWhenInvalid)
{
    PluginSettings s;
    auto broken = makePatch ("Broken", 0x11);
    broken[2000] ^= 1; // checksum no longer matches

    juce::XmlElement e ("KelvoEditPluginSettings");
    e.createNewChildElement ("PATCH_2")->setAttribute ("binaryDataEncoded", encoded (broken));
    s.loadFromXml (e);

    // The record is kept byte for byte, but one that fails the check shows the blank name.
    EXPECT_EQ (storedPreset (s, 2), broken);
    EXPECT_EQ (s.getPresetName (2), " ");
}

TEST (PluginSettings, PresetNumberFromStateSelectsInRangeOnly)
{
    struct Case { int number; int expected; };
    // 77 and −1 fall outside 0 to 49 and leave preset 4 selected; 49, the last index, is taken.
    for (auto c : { Case { 12, 12 }, Case { 77, 4 }, Case { -1, 4 }, Case { 49, 49 } })
    {
        PluginSettings s;
        s.selectPreset (4);
        juce::XmlElement e ("KelvoEditPluginSettings");
        auto* v = e.createNewChildElement ("VALUE");
        v->setAttribute ("name", "presetPatchNumber");
        v->setAttribute ("val", c.number);
        s.loadFromXml (e);
        EXPECT_EQ (s.getCurrentPresetIndex(), c.expected) << c.number;
    }
}

TEST (PluginSettings, ForeignRootTagRestoresSettingsOnly)
{
    PluginSettings source;
    source.setBool (SettingId::autoPageChange, true);
    source.storePatch (1, makePatch ("Other", 0x01).data());
    auto xml = source.createXml();
    // Under an unknown root tag the load still reads the settings but no PATCH children.
    // autoPageChange arrives, screenShotColour falls back to its default 0, and preset 1 keeps its
    // record.
    xml->setTagName ("SomethingElse");

    PluginSettings s;
    s.setInt (SettingId::screenShotColour, 4);
    const auto before = storedPreset (s, 1);
    s.loadFromXml (*xml);

    EXPECT_TRUE (s.getBool (SettingId::autoPageChange));
    EXPECT_EQ (s.getInt (SettingId::screenShotColour), 0);
    EXPECT_EQ (storedPreset (s, 1), before);
}

TEST (PluginSettings, PresetNames)
{
    PluginSettings s;
    // An index outside 0 to 49 gives the name "?".
    EXPECT_EQ (s.getPresetName (50), "?");
    EXPECT_EQ (s.getPresetName (-1), "?");

    s.setPresetName (7, juce::String::fromUTF8 ("Br\xc3\xb6" "dy long name that is cut"));
    // The non-ASCII character comes out as blanks, and the name is cut to 16 characters.
    EXPECT_EQ (s.getPresetName (7), "Br  dy long name");
    EXPECT_TRUE (isStamped (storedPreset (s, 7)));
    EXPECT_TRUE (isStamped (editBuffer (s, 7)));

    // Control characters 0x01 and 0x7F come out as blanks.
    const char chars[16] = { 'A', 'b', 0x01, 'c', 0x7F, 'd', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'z' };
    s.selectPreset (11);
    s.setCurrentPresetNameChars (chars);
    EXPECT_EQ (s.getCurrentPresetName(), "Ab c d         z");
    EXPECT_EQ (s.getPresetName (11), "Ab c d         z");
    s.setPresetNameChars (60, chars); // ignored

    // A damaged magic makes the name unreadable.
    auto p = storedPreset (s, 11);
    p[0] = 'x';
    EXPECT_EQ (PluginSettings::getPatchDisplayName (p.data()), " ");
    // A valid record's name comes back padded to 16 characters.
    EXPECT_EQ (PluginSettings::getPatchDisplayName (makePatch ("Shown", 0).data()), "Shown           ");
}

TEST (PluginSettings, StoreCommitRevertAndModifiedFlag)
{
    PluginSettings s;
    const auto factory2 = storedPreset (s, 2);

    // Invalid records and indices are refused.
    auto invalid = makePatch ("Bad", 0x22);
    // Flipping byte 4 breaks the header check, so storePatch leaves preset 2 as the factory made
    // it.
    invalid[4] ^= 1;
    s.storePatch (2, invalid.data());
    s.storePatch (50, makePatch ("Far", 0).data());
    EXPECT_EQ (storedPreset (s, 2), factory2);

    const auto good = makePatch ("Good", 0x33);
    s.selectPreset (2);
    // storeCurrentPatch writes both the stored preset and the edit buffer of the current index.
    s.storeCurrentPatch (good.data());
    EXPECT_EQ (storedPreset (s, 2), good);
    EXPECT_EQ (editBuffer (s, 2), good);
    EXPECT_TRUE (s.isEditBufferModified()); // set by a store until the next check
    s.updateModifiedFlag();
    EXPECT_FALSE (s.isEditBufferModified());

    // An edit shows in the next check; "store" makes it the preset, "restore" undoes it.
    s.withCurrentEditBuffer ([] (uint8_t* p) { p[500] = 0x99; });
    EXPECT_TRUE (s.isPresetEdited (2));
    s.updateModifiedFlag();
    EXPECT_TRUE (s.isEditBufferModified());
    Patch snapshot;
    s.getSnapshot (snapshot.data());
    EXPECT_EQ (snapshot[500], 0x99);

    // revertPreset copies the stored preset back over the edit buffer; commitPreset copies the
    // edit buffer into the stored preset.
    s.revertPreset (2);
    EXPECT_EQ (editBuffer (s, 2), good);
    s.withCurrentEditBuffer ([] (uint8_t* p) { p[500] = 0x42; });
    s.commitPreset (2);
    EXPECT_EQ (storedPreset (s, 2)[500], 0x42);
    EXPECT_FALSE (s.isPresetEdited (2));
    // Out-of-range indices to commit and revert are ignored.
    s.commitPreset (-1);
    s.revertPreset (50);

    // Selecting keeps each preset's own edit buffer and records the choice.
    s.selectPreset (3);
    // An out-of-range choice keeps preset 3 and the presetPatchNumber recorded for it.
    s.selectPreset (50);
    EXPECT_EQ (s.getCurrentPresetIndex(), 3);
    EXPECT_EQ (s.getInt (SettingId::presetPatchNumber), 3);
    Patch current;
    s.getEditBuffer (current.data());
    EXPECT_EQ (current, editBuffer (s, 3));
    s.getStoredPreset (current.data());
    EXPECT_EQ (current, storedPreset (s, 3));
}

TEST (PluginSettings, ParameterRecordsApplyToTheCurrentEditBufferOnly)
{
    // The worker's way in: the field map runs on the locked current edit buffer.
    PluginSettings s;
    s.selectPreset (6);
    const uint8_t record[4] = { 0, 4, 63, 88 }; // LFO1 frequency, v = -40, limited to -33
    const auto change = s.withCurrentEditBuffer ([&] (uint8_t* p) { return applyParameterRecord (p, record); });

    EXPECT_TRUE (change.fieldStored);
    const auto edited = editBuffer (s, 6);
    EXPECT_EQ (edited[46], 0xDF);
    EXPECT_EQ (edited[47], 0xFF);
    EXPECT_TRUE (isStamped (edited));
    EXPECT_TRUE (s.isPresetEdited (6));
    EXPECT_FALSE (s.isPresetEdited (5));
    // The stored preset is still factory bank 0's record; only the edit buffer took the change.
    EXPECT_EQ (std::memcmp (storedPreset (s, 6).data(), FactoryBank::getPatch (0, 6), 4096), 0);
}

TEST (PluginSettings, ChangedFlagIsRememberedPerStore)
{
    PluginSettings a, b;
    // Each store remembers the last state it reported, so takeChangedFlag is true once after that
    // state moves and false on the next call.
    EXPECT_TRUE (a.takeChangedFlag()); // fresh: presets changed
    EXPECT_FALSE (a.takeChangedFlag());

    a.storePatch (0, makePatch ("A", 1).data()); // modified goes true
    EXPECT_TRUE (a.takeChangedFlag());
    EXPECT_FALSE (a.takeChangedFlag());

    // b has seen nothing yet: a's remembered value must not leak into b.
    b.takeChangedFlag();
    // b's check finds nothing modified, so it has nothing to report, whatever a reported.
    b.updateModifiedFlag();
    EXPECT_FALSE (b.takeChangedFlag());

    a.updateModifiedFlag(); // modified goes false: a change for a's viewer
    EXPECT_TRUE (a.takeChangedFlag());
    EXPECT_FALSE (a.takeChangedFlag());

    a.setPresetName (3, "Renamed");
    // A rename counts as a change without any move of the modified flag.
    EXPECT_TRUE (a.takeChangedFlag());
}


TEST (PluginSettings, EveryChangeToTheSavedStateMovesItsRevisionAndReadsDoNot)
{
    // What the Standalone writes to disk is what createXml makes: each way it can change must
    // tell, or that change waits for a clean quit that may never come.
    const auto another = [] { Patch p; std::memcpy (p.data(), FactoryBank::getPatch (1, 3), p.size()); return p; }();
    // A state from a store whose preset 2 was renamed, so loading it really changes the target.
    const auto otherState = []
    {
        PluginSettings other;
        other.setPresetName (2, "From Elsewhere");
        return other.createXml();
    }();
    struct Case { const char* what; bool changes; std::function<void (PluginSettings&)> act; };
    const Case cases[] = {
        { "store", true, [] (PluginSettings& s) { s.commitPreset (0); } },
        { "an edit seen by the worker's check", true, [] (PluginSettings& s)
          { s.withCurrentEditBuffer ([] (uint8_t* p) { p[500] ^= 1; stampPatchHeader (p); }); s.updateModifiedFlag(); } },
        { "commit", true, [] (PluginSettings& s) { s.commitPreset (4); } },
        { "revert", true, [] (PluginSettings& s) { s.revertPreset (4); } },
        { "a received patch stored", true, [&another] (PluginSettings& s) { s.storePatch (3, another.data()); } },
        { "rename", true, [] (PluginSettings& s) { s.setPresetName (0, "Killed Store"); } },
        { "rename from the name field", true, [] (PluginSettings& s) { s.setCurrentPresetNameChars ("Sixteen Letters!"); } },
        { "another preset chosen", true, [] (PluginSettings& s) { s.selectPreset (9); } },
        { "a setting", true, [] (PluginSettings& s) { s.setString (SettingId::bgColour, "123456"); } },
        { "\"Forward SysEx\" ticked", true, [] (PluginSettings& s) { s.setBool (SettingId::forwardSysExtoDAW, true); } },
        { "tooltips turned off, which the link never reads", true, [] (PluginSettings& s) { s.setBool (SettingId::toolTips, false); } },
        { "a number: the send rate", true, [] (PluginSettings& s) { s.setInt (SettingId::MIDIsendRate, 7); } },
        { "a toggle's call with a number's key", false, [] (PluginSettings& s) { s.setBool (SettingId::MIDIsendRate, true); } },
        { "a state loaded", true, [&otherState] (PluginSettings& s) { s.loadFromXml (*otherState); } },
        { "reads", false, [] (PluginSettings& s)
          { Patch p; s.getEditBuffer (p.data()); s.getStoredPreset (2, p.data()); s.getPresetName (1); s.createXml();
            s.takeChangedFlag(); s.updateModifiedFlag(); s.matchesFactoryBank(); } },
        { "an invalid record refused", false, [] (PluginSettings& s) { Patch p {}; s.storePatch (3, p.data()); } },
    };
    for (const auto& c : cases)
    {
        PluginSettings s;
        // Checking first means the reads case's own updateModifiedFlag finds nothing new; only the
        // action under test can move the revision.
        s.updateModifiedFlag();
        const auto before = s.getStateRevision();
        c.act (s);
        EXPECT_EQ (s.getStateRevision() != before, c.changes) << c.what;
    }
}

TEST (PluginSettings, MatchesTheFactoryBankUntilAPresetOrAnEditDiffers)
{
    PluginSettings s;
    EXPECT_TRUE (s.matchesFactoryBank());
    // One restamped edit to preset 0's edit buffer ends the match, and reverting it brings the
    // match back.
    s.withCurrentEditBuffer ([] (uint8_t* p) { p[500] ^= 1; stampPatchHeader (p); });
    EXPECT_FALSE (s.matchesFactoryBank());
    s.revertPreset (0);
    EXPECT_TRUE (s.matchesFactoryBank());
    // Renaming the last preset changes its stored record, which no longer matches the factory
    // bank.
    s.setPresetName (49, "Mine");
    EXPECT_FALSE (s.matchesFactoryBank());
}
