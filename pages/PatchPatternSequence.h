#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "CustomListBox.h"
#include "DeliveryKind.h"
#include "LibrarianMode.h"
#include "LibrarianSlots.h"
#include "ListEntry.h"
#include "ReceivedBackupSaver.h"

class HoldingWindowComponent;
class CustomLook;

// The "Patch/Pattern/Sequence" page: the librarian. It keeps its own working copies of 50
// patches, 8 patterns and 8 sequences (the load/save slots), shows one kind at a time, and
// moves them between the synthesizer, files, the factory banks and the plug-in's presets.
// Everything runs on the message thread; the link's timer hands received records in.
//
// Pure parts live beside it: LibrarianSlots (records), LibrarianTexts, LibrarianTransfer,
// LibrarianFiles, LibrarianDrop and LibrarianLayout.
class PatchPatternSequence : public juce::Component,
                             public juce::Button::Listener,
                             public juce::TextEditor::Listener,
                             public juce::DragAndDropContainer,
                             public juce::ComboBox::Listener
{
public:
    PatchPatternSequence (HoldingWindowComponent& window, CustomLook& look);
    ~PatchPatternSequence() override;

    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    // The name field reports its typing through the message queue: a click, close or reset
    // taken in the same moment (keys and click come in one burst on a busy machine) takes what
    // the field shows first, so the slot it renames has that name and counts as edited. A
    // close or reset asks its own question, so a name refused then is refused without a box.
    void takeTypedName (bool sayWhyRefused = true);
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override {}
    void comboBoxChanged (juce::ComboBox*) override;

    // --- rows and slots ---
    void rebuildLists();
    void refreshRows();
    // Validates slot row of the kind that recordCommand names (50/51, 55/56, 60/61), makes it
    // that kind's current item and rewrites its row; show puts its name into the name box.
    void updateRow (int row, bool show, int recordCommand);
    void selectRow (int row);
    void updatePresetRow (int index);
    void buildPresetList();
    // Rewrites the 50 preset rows' texts, keeping the selection where the user left it.
    void refreshPresetRows();
    // Moves the presets list's highlight to the current preset when that has changed.
    void followCurrentPreset();
    void copyPresetToSlot (int preset, int slot);
    // True when the preset took the slot's patch; a damaged slot is refused with a message.
    bool copySlotToPreset (int slot, int preset);
    void loadFactoryBank (int bank);

    // --- transfers ---
    // Asks first when the answer would replace slot edits saved nowhere.
    void requestItems();
    // Tells the user why the link cannot take a request now (one whose answer is still on its
    // way included); true when it cannot.
    bool refuseRequestNow();
    // Tells the user that a transfer is still going out; true when one is.
    bool refuseIfSending();
    // Tells the user (by `refusal`) that an item or a bank is still on its way into the slots;
    // true when one is. A send meanwhile would leave the slots showing what the synth no
    // longer holds; whatever goes into them (copies, drops, a factory bank, a file, a clear)
    // the arriving answer would overwrite.
    bool refuseWhileReceiving (const juce::String& refusal);
    void sendCurrentItem (int destination);
    // Asks first: a bank replaces a whole bank of the synth's stored memory.
    void sendBank (int destination);

    // The answer to a request of this page never came, or came damaged (kind: what it asked
    // for; slot as for the stores below): said on the page, which the traffic line's text is not.
    void replyNotTaken (DeliveryKind kind, int slot, ReplyFailure why);

    // A received item goes into the slot it was asked for (-1: the kind's current slot).
    void storeReceivedPatch (const uint8_t* data, size_t size, int slot = -1);
    void storeReceivedPatchBank (const uint8_t* data, size_t size);
    void storeReceivedPattern (const uint8_t* data, size_t size, int slot = -1);
    void storeReceivedPatternBank (const uint8_t* data, size_t size);
    void storeReceivedSequence (const uint8_t* data, size_t size, int slot = -1);
    void storeReceivedSequenceBank (const uint8_t* data, size_t size);

    // --- files ---
    void chooseFileAndTransfer (bool save, const juce::String& defaultName);

    // Bulk (12) or setup (45) data the synthesizer sent: kept, and saved to a file the user
    // chooses once the caller has returned.
    void saveReceivedBackup (int command, const uint8_t* data, size_t size);
    ReceivedBackupSaver& getBackupSaver() noexcept { return backupSaver; }

    // --- from the lists ---
    void listRowSelected (CustomListBox& list, int row);
    void rowDropped (CustomListBox& target, int sourceRow, int targetRow);

    // --- state, for the lists, tests and the snapshot program ---
    LibrarianMode getMode() const noexcept { return librarianMode; }
    bool isBankMode() const noexcept { return bankMode; }
    int getCurrentRow() const noexcept { return currentRow; }
    int getCurrentItem (RecordKind kind) const noexcept { return currentItem[(size_t) kind]; }
    int getDestinationIndex() const;
    LibrarianSlots& getSlots() noexcept { return slots; }

    juce::ReferenceCountedArray<ListEntry> loadSaveRows;
    juce::ReferenceCountedArray<ListEntry> presetRows;

    juce::TextButton patchesButton { "Patches" }, patternButton { "Pattern" }, sequencesButton { "Sequences" };
    juce::TextButton singleButton { "Single" }, bankButton { "Bank" };
    juce::TextButton saveButton, loadButton;
    juce::TextButton clearSlotsButton { "Clear slots" };
    juce::TextButton copyToPresetsButton { "Copy all -->" }, copyToSlotsButton { "<-- Copy all" };
    juce::TextButton requestButton, sendButton;
    juce::TextEditor nameEditor;
    // What the name field was last given or last taken from: it differs while typing is still
    // on its way to the slot.
    juce::String nameInField;
    juce::ComboBox factoryBankCombo, destinationCombo;
    juce::Label slotsLabel, presetsLabel;
    // Where the last save went, or that the last request's answer never came or came damaged.
    juce::Label statusLine;
    std::unique_ptr<CustomListBox> loadSaveList, presetsList;

private:
    RecordKind shownKind() const noexcept { return toRecordKind (librarianMode); }
    int shownCommand() const noexcept { return recordCommandFor (shownKind()); }
    void storeReceived (RecordKind kind, const uint8_t* data, size_t size, int slot);
    void storeReceivedBank (RecordKind kind, const uint8_t* data, size_t size);
    // Empty or damaged slots in what a send would carry: said, and true.
    bool refuseSlotsToSend (RecordKind kind, bool bank, int item);
    void sendBankNow (LibrarianMode mode, int destination);
    // row: the slot a single item goes into.
    void queueLibrarianRequest (LibrarianMode mode, bool bank, int destination, int row);
    void writeSlots (const juce::File& target, RecordKind kind, bool bank, int item);
    void loadChecked (const juce::File& file, const juce::MemoryBlock& data);
    void showSlotName (const juce::String& name);
    void takeName (bool sayWhyRefused);
    void showStatus (const juce::String& text);
    bool storeSlotInPreset (int slot, int preset);
    void copyAllSlotsToPresets();
    // Asks the question; on OK runs the action and rebuilds the lists.
    void askThen (const juce::String& question, std::function<void()> action);
    // Runs an action that puts something into the slots, asking the question first unless it
    // is empty; refused, now and at OK, while the slots await an answer.
    void putIntoSlots (const juce::String& question, std::function<void()> action);
    void showStoredPresetNames();
    void applyPageColours();

    HoldingWindowComponent& owner;
    CustomLook& sharedLook;
    LibrarianSlots slots;
    int currentRow = 0;
    LibrarianMode librarianMode = LibrarianMode::patches;
    // Row last selected in each mode, restored when the mode is shown again.
    std::array<int, 3> rememberedRow {};
    // The slot of each kind that renaming, single sends and single saves act on.
    std::array<int, 3> currentItem {};
    bool bankMode = false;
    bool listsLaidOut = false;
    // The current preset the presets list last highlighted.
    int highlightedPreset = 0;
    ReceivedBackupSaver backupSaver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchPatternSequence)
};
