#include "PatchPatternSequence.h"

#include "CustomLook.h"
#include "DialogFolder.h"
#include "HoldingWindowComponent.h"
#include "LibrarianFiles.h"
#include "LibrarianLayout.h"
#include "LibrarianTexts.h"
#include "LibrarianTransfer.h"
#include "MainComponent.h"
#include "MIDIProcessor.h"
#include "PresetNameInput.h"
#include "PluginSettings.h"
#include "RequestRefusal.h"
#include "SaveTarget.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr juce::uint32 nameBackgroundColour = 0xFF000000;
constexpr juce::uint32 nameTextColour = 0xFFFFF12D;
} // namespace

PatchPatternSequence::PatchPatternSequence (HoldingWindowComponent& window, CustomLook& look)
    : owner (window), sharedLook (look), backupSaver (window)
{
    const std::pair<juce::Button*, const char*> buttons[] {
        { &patchesButton, "Click to switch to patch mode for saving/loading/requesting/sending patch data" },
        { &patternButton, "Click to switch to pattern mode for saving/loading/requesting/sending pattern data" },
        { &sequencesButton, "Click to switch to sequence mode for saving/loading/requesting/sending sequence data" },
        { &singleButton, "Click to set single mode" },
        { &bankButton, "Click to move to bank mode" },
        { &loadButton, "Click to load from disk" },
        { &saveButton, "Click to save to disk" },
        { &requestButton, "Press to request from Kelvo. For 'single' items the request is always for the current active item" },
        { &sendButton, "Press to send to Kelvo. Choose the destination from the combobox below" },
        { &clearSlotsButton, "Click to erase list entries" },
        { &copyToPresetsButton, "Copy all the patches from the save/load patches list above to the presets list" },
        { &copyToSlotsButton, "Copy all the patches from the presets list above to the save/load patches list" },
    };
    for (auto& [button, tip] : buttons)
    {
        button->setTooltip (tip);
        button->setLookAndFeel (&sharedLook);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    for (auto* b : { &patchesButton, &patternButton, &sequencesButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (1);
    }
    for (auto* b : { &singleButton, &bankButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (2);
    }
    patchesButton.setToggleState (true, juce::dontSendNotification);
    singleButton.setToggleState (true, juce::dontSendNotification);

    nameEditor.setMultiLine (false);
    // What is typed is what the record keeps.
    PresetNameInput::restrict (nameEditor);
    nameEditor.setFont (juce::Font (24.0f));
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (nameBackgroundColour));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (nameTextColour));
    nameEditor.setTooltip ("Enter new name here");
    nameEditor.setLookAndFeel (&sharedLook);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    factoryBankCombo.setTextWhenNothingSelected ("Choose factory patch bank...");
    factoryBankCombo.setTooltip ("Choose factory presets to load");
    addChildComponent (factoryBankCombo);

    destinationCombo.setTooltip ("Choose send destination on Kelvo");
    addAndMakeVisible (destinationCombo);

    slotsLabel.setTooltip ("Drag and drop from patch presets list (right) to make a bank for saving to disk or transferring to Kelvo bank memory");
    presetsLabel.setText ("Plugin patch presets", juce::dontSendNotification);
    presetsLabel.setTooltip ("Drag and drop from patches list (left) to populate the presets bank");
    statusLine.setName ("statusLine");
    statusLine.setMinimumHorizontalScale (0.5f);
    for (auto* label : { &slotsLabel, &presetsLabel, &statusLine })
    {
        label->setLookAndFeel (&sharedLook);
        addAndMakeVisible (*label);
    }

    loadSaveList = std::make_unique<CustomListBox> ("patchPatternSeq", this, CustomListBox::loadSaveKind);
    presetsList = std::make_unique<CustomListBox> ("presets", this, CustomListBox::presetsKind);
    addAndMakeVisible (*loadSaveList);
    addAndMakeVisible (*presetsList);

    buildPresetList();
    rebuildLists();
    destinationCombo.setSelectedId (1, juce::dontSendNotification);

    factoryBankCombo.addItemList (LibrarianTexts::factoryBankItems(), 1);
    factoryBankCombo.addListener (this);
}

PatchPatternSequence::~PatchPatternSequence()
{
    // The lists read the row arrays while they go; take them down first.
    loadSaveList.reset();
    presetsList.reset();

    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
}

//==============================================================================
void PatchPatternSequence::resized()
{
    const bool patchMode = librarianMode == LibrarianMode::patches;
    const auto l = LibrarianLayout::compute (getWidth(), getHeight(), patchMode);

    patchesButton.setBounds (l.modeButtons[0]);
    patternButton.setBounds (l.modeButtons[1]);
    sequencesButton.setBounds (l.modeButtons[2]);
    singleButton.setBounds (l.singleButton);
    bankButton.setBounds (l.bankButton);
    loadButton.setBounds (l.loadButton);
    saveButton.setBounds (l.saveButton);
    nameEditor.setBounds (l.nameEditor);
    factoryBankCombo.setBounds (l.factoryBankCombo);
    requestButton.setBounds (l.requestButton);
    sendButton.setBounds (l.sendButton);
    destinationCombo.setBounds (l.destinationCombo);
    clearSlotsButton.setBounds (l.clearSlotsButton);
    statusLine.setBounds (l.statusLine);
    slotsLabel.setBounds (l.slotsLabel);
    loadSaveList->setBounds (l.loadSaveList);
    presetsLabel.setBounds (l.presetsLabel);
    presetsList->setBounds (l.presetsList);
    copyToPresetsButton.setBounds (l.copyToPresetsButton);
    copyToSlotsButton.setBounds (l.copyToSlotsButton);

    loadSaveList->setRowHeight (l.listRowHeight);
    presetsList->setRowHeight (l.listRowHeight);

    // The lists were filled and scrolled before they had a size, which leaves their selected
    // rows out of sight; bring them into view once, when the page first gets its size.
    if (! listsLaidOut && getHeight() > 0)
    {
        listsLaidOut = true;
        for (auto* list : { loadSaveList.get(), presetsList.get() })
        {
            list->getViewport()->setViewPosition (0, 0);
            list->scrollToEnsureRowIsOnscreen (juce::jmax (0, list->getSelectedRow()));
        }
    }

    nameEditor.setVisible (! bankMode);
    factoryBankCombo.setVisible (bankMode && patchMode);
    presetsLabel.setVisible (patchMode);
    presetsList->setVisible (patchMode);
    copyToPresetsButton.setVisible (patchMode);
    copyToSlotsButton.setVisible (patchMode);
    slotsLabel.setText (LibrarianTexts::slotsLabel (librarianMode), juce::dontSendNotification);
}

//==============================================================================
void PatchPatternSequence::rebuildLists()
{
    const auto texts = LibrarianTexts::forMode (librarianMode, bankMode);

    // A destination the user chose stays chosen as long as the same items are offered, so a
    // save or a clear never quietly turns "FLASH bank: 3" into bank 0 for the next send.
    juce::StringArray shownItems;
    for (int i = 0; i < destinationCombo.getNumItems(); ++i)
        shownItems.add (destinationCombo.getItemText (i));
    const int keptIndex = shownItems == texts.destinations ? destinationCombo.getSelectedItemIndex() : -1;

    destinationCombo.clear (juce::dontSendNotification);
    loadSaveRows.clear();

    loadSaveList->setDragDisabled ((int) librarianMode);

    const int rows = LibrarianSlots::slotCount (shownKind());
    const int remembered = juce::jlimit (0, rows - 1, rememberedRow[(size_t) librarianMode]);
    for (int i = 0; i < rows; ++i)
        loadSaveRows.add (new ListEntry (LibrarianTexts::placeholderRowText (i)));

    loadSaveList->updateContent();
    loadSaveList->showRow (remembered);
    currentRow = remembered;
    refreshRows();
    loadSaveList->scrollToEnsureRowIsOnscreen (remembered);

    requestButton.setButtonText (texts.request);
    sendButton.setButtonText (texts.send);
    saveButton.setButtonText (texts.save);
    loadButton.setButtonText (texts.load);
    destinationCombo.addItemList (texts.destinations, 1);
    destinationCombo.setSelectedItemIndex (keptIndex >= 0 ? keptIndex : 0, juce::dontSendNotification);

    resized();
}

void PatchPatternSequence::refreshRows()
{
    const int command = shownCommand();
    for (int i = 0; i < LibrarianSlots::slotCount (shownKind()); ++i)
        updateRow (i, false, command);
    updateRow (currentRow, true, command);
    loadSaveList->repaint();
}

void PatchPatternSequence::updateRow (int row, bool show, int recordCommand)
{
    const auto named = recordKindForCommand (recordCommand);
    if (! named.has_value() || ! LibrarianSlots::isSlot (*named, row))
        return;
    const auto kind = *named;

    currentItem[(size_t) kind] = row;
    if (kind == RecordKind::patch)
        updatePresetRow (row);

    const juce::String name (slots.rowName (kind, row));

    if (kind == shownKind() && row < loadSaveRows.size())
        loadSaveRows[row]->text = LibrarianTexts::rowText (row, name, slots.isDamaged (kind, row));

    if (show)
    {
        showSlotName (name);
        loadSaveList->repaint();
    }
}

void PatchPatternSequence::showSlotName (const juce::String& name)
{
    // Showing a name is no rename: the editor is told quietly, so a slot's record (and a
    // damaged checksum in it) stays exactly as it is until the user types.
    nameEditor.setText (name, false);
    nameInField = nameEditor.getText();
}

void PatchPatternSequence::selectRow (int row)
{
    if (! LibrarianSlots::isSlot (shownKind(), row))
        return;

    currentRow = row;
    updateRow (row, true, shownCommand());
    rememberedRow[(size_t) librarianMode] = row;
}

void PatchPatternSequence::listRowSelected (CustomListBox& list, int row)
{
    takeTypedName();
    if (row < 0)
    {
        // A click that only deselected: the current slot is still current, so show it.
        if (&list == loadSaveList.get())
            loadSaveList->showRow (currentRow);
        return;
    }

    selectRow (row);

    // A preset row makes the patch slot of the same number current; the slots list follows,
    // so the highlighted slot is always the one a rename or send acts on.
    if (&list == presetsList.get() && currentRow == row)
        loadSaveList->showRow (row);
}

void PatchPatternSequence::rowDropped (CustomListBox& target, int sourceRow, int targetRow)
{
    if (&target == loadSaveList.get())
    {
        putIntoSlots ({}, [this, sourceRow, targetRow]
        {
            copyPresetToSlot (sourceRow, targetRow);
            // The slot just filled becomes the current one, highlighted, as if clicked.
            if (LibrarianSlots::isSlot (shownKind(), targetRow))
            {
                loadSaveList->showRow (targetRow);
                selectRow (targetRow);
            }
        });
    }
    else
    {
        // The highlight moves only onto a preset that took the patch: an empty or damaged
        // slot leaves the preset, and the highlight, as they were.
        if (copySlotToPreset (sourceRow, targetRow) && targetRow < presetRows.size())
            presetsList->showRow (targetRow);
    }
}

void PatchPatternSequence::takeTypedName (bool sayWhyRefused)
{
    if (nameEditor.getText() != nameInField)
        takeName (sayWhyRefused);
}

void PatchPatternSequence::textEditorTextChanged (juce::TextEditor& editor)
{
    // Its report may come after a click or a close already took (or refused) the name.
    if (&editor == &nameEditor)
        takeTypedName (true);
}

void PatchPatternSequence::takeName (bool sayWhyRefused)
{
    const auto kind = shownKind();
    const int item = currentItem[(size_t) kind];

    // An answer on its way into the slots would replace the new name unseen: refused, and the
    // slot's name shown again, as other changes to the slots are refused meanwhile.
    const bool receiving = sayWhyRefused ? refuseWhileReceiving (LibrarianTexts::renameWhileReceivingRefusal())
                                         : owner.getMidiProcessor().isAwaitingLibrarianReply();
    if (receiving)
    {
        showSlotName (slots.rowName (kind, item));
        return;
    }

    nameInField = nameEditor.getText();
    if (! slots.rename (kind, item, nameEditor.getText().toStdString()))
        return;

    if (kind == RecordKind::patch)
        updatePresetRow (item);
    if (item < loadSaveRows.size())
        loadSaveRows[item]->text = LibrarianTexts::rowText (item, slots.rowName (kind, item), slots.isDamaged (kind, item));
    loadSaveList->repaint();
}

//==============================================================================
void PatchPatternSequence::updatePresetRow (int index)
{
    if (index < 0 || index >= PluginSettings::numPresets)
        return;

    std::vector<uint8_t> preset (PluginSettings::patchSize);
    owner.getSettings().getStoredPreset (index, preset.data());
    const juce::String name = isValidPatchRecord (preset.data()) ? juce::String (readPatchName (preset.data())) : juce::String (" ");

    while (presetRows.size() <= index)
        presetRows.add (new ListEntry ({}));
    presetRows[index]->text = LibrarianTexts::rowText (index, name);
    presetsList->repaint();
}

void PatchPatternSequence::buildPresetList()
{
    presetRows.clear();
    for (int i = 0; i < PluginSettings::numPresets; ++i)
        updatePresetRow (i);

    presetsList->updateContent();
    highlightedPreset = owner.getSettings().getCurrentPresetIndex();
    presetsList->showRow (highlightedPreset);
    presetsList->scrollToEnsureRowIsOnscreen (highlightedPreset);
    presetsList->repaint();
}

void PatchPatternSequence::followCurrentPreset()
{
    // Only a change of the current preset moves the highlight: a row the user clicked or
    // dropped onto stays highlighted until then.
    const int current = owner.getSettings().getCurrentPresetIndex();
    if (current == highlightedPreset)
        return;
    highlightedPreset = current;
    presetsList->showRow (current);
    presetsList->scrollToEnsureRowIsOnscreen (current);
}

void PatchPatternSequence::refreshPresetRows()
{
    for (int i = 0; i < PluginSettings::numPresets; ++i)
        updatePresetRow (i);
    presetsList->repaint();
}

void PatchPatternSequence::copyPresetToSlot (int preset, int slot)
{
    if (preset < 0 || preset >= PluginSettings::numPresets || ! LibrarianSlots::isSlot (RecordKind::patch, slot))
        return;

    std::vector<uint8_t> record (PluginSettings::patchSize);
    owner.getSettings().getEditBuffer (preset, record.data());
    slots.store (RecordKind::patch, slot, record.data());
    slots.markEdited (RecordKind::patch, slot);
    updateRow (slot, librarianMode == LibrarianMode::patches, 50);
}

bool PatchPatternSequence::copySlotToPreset (int slot, int preset)
{
    if (! LibrarianSlots::isSlot (RecordKind::patch, slot))
        return false;

    if (slots.isDamaged (RecordKind::patch, slot))
    {
        owner.getAlertPresenter().showAlert ("Error", LibrarianTexts::damagedRefusal (LibrarianMode::patches, { slot },
                                                                                       "It was not copied."));
        return false;
    }

    const bool stored = storeSlotInPreset (slot, preset);
    showStoredPresetNames();
    return stored;
}

bool PatchPatternSequence::storeSlotInPreset (int slot, int preset)
{
    // The store refuses anything but an intact patch and any index past the last preset.
    const auto* record = slots.slot (RecordKind::patch, slot);
    if (preset < 0 || preset >= PluginSettings::numPresets || ! isValidPatchRecord (record))
        return false;
    auto& settings = owner.getSettings();
    settings.storePatch (preset, record);

    // A new patch in the preset being edited is a change of the current patch.
    if (preset == settings.getCurrentPresetIndex())
        owner.getMidiProcessor().requestRefresh();
    return true;
}

void PatchPatternSequence::copyAllSlotsToPresets()
{
    // All 50 stored first, the names shown once; damaged slots are named in one message.
    for (int i = 0; i < LibrarianSlots::patchSlotCount; ++i)
        storeSlotInPreset (i, i);
    showStoredPresetNames();

    const auto damaged = slots.damagedSlots (RecordKind::patch);
    if (! damaged.empty())
        owner.getAlertPresenter().showAlert ("Error", LibrarianTexts::damagedRefusal (LibrarianMode::patches, damaged,
                                                                                       damaged.size() == 1 ? "It was not copied."
                                                                                                           : "They were not copied."));
}

void PatchPatternSequence::askThen (const juce::String& question, std::function<void()> action)
{
    // The answer comes later; the editor may have been closed by then.
    juce::Component::SafePointer<PatchPatternSequence> alive (this);
    owner.getAlertPresenter().confirm (question, [alive, action = std::move (action)] (bool ok)
    {
        if (ok && alive != nullptr)
        {
            action();
            alive->rebuildLists();
        }
    });
}

void PatchPatternSequence::putIntoSlots (const juce::String& question, std::function<void()> action)
{
    // An item or a bank on its way into the slots would land over this unseen.
    const auto refused = [this] { return refuseWhileReceiving (LibrarianTexts::copyWhileReceivingRefusal()); };
    if (refused())
        return;
    if (question.isEmpty())
    {
        action();
        return;
    }
    // The question may stay open while a request for the slots goes out.
    askThen (question, [refused, action = std::move (action)]
    {
        if (! refused())
            action();
    });
}

void PatchPatternSequence::showStoredPresetNames()
{
    // The Edit page relabels its preset box and, with it, this page's preset rows.
    if (auto* edit = owner.getEditPage())
        edit->refreshPresetList (0);
    else
        refreshPresetRows();
}

void PatchPatternSequence::loadFactoryBank (int bank)
{
    slots.loadFactoryBank (bank);
    refreshRows();
}

//==============================================================================
void PatchPatternSequence::buttonClicked (juce::Button* button)
{
    takeTypedName();
    if (button == &requestButton)
    {
        requestItems();
        return;
    }
    if (button == &sendButton)
    {
        if (bankMode)
            sendBank (getDestinationIndex());
        else
            sendCurrentItem (getDestinationIndex());
        return;
    }

    if (button == &patchesButton || button == &patternButton || button == &sequencesButton)
    {
        // The radio group reports the button it turns off first; only the one turned on
        // (or clicked again while on) decides the mode.
        if (! button->getToggleState())
            return;
        librarianMode = button == &patchesButton ? LibrarianMode::patches
                      : button == &patternButton ? LibrarianMode::patterns
                                                 : LibrarianMode::sequences;
    }
    else if (button == &singleButton || button == &bankButton)
    {
        if (! button->getToggleState())
            return;
        bankMode = button == &bankButton;
    }
    else if (button == &copyToSlotsButton)
    {
        // Slots that hold a received or loaded patch would be gone in one click: asked first.
        const bool ask = slots.holdsAnything (RecordKind::patch);
        putIntoSlots (ask ? LibrarianTexts::copyAllToSlotsQuestion() : juce::String(), [this, ask]
        {
            for (int i = 0; i < LibrarianSlots::patchSlotCount; ++i)
                copyPresetToSlot (i, i);
            // After an OK the question's answer rebuilds them.
            if (! ask)
                rebuildLists();
        });
        return;
    }
    else if (button == &copyToPresetsButton)
    {
        // Asking about replacing 50 presets with nothing would promise what cannot happen.
        if (! slots.holdsAnything (RecordKind::patch))
        {
            owner.getAlertPresenter().showAlert (RequestRefusal::title, LibrarianTexts::nothingToCopyText());
            return;
        }
        // Replaces all 50 presets: asked first.
        askThen (LibrarianTexts::copyAllToPresetsQuestion(), [this] { copyAllSlotsToPresets(); });
        return;
    }
    else if (button == &saveButton || button == &loadButton)
    {
        const auto stem = LibrarianFiles::defaultStem (bankMode, getDestinationIndex(), nameEditor.getText());
        juce::Component::SafePointer<PatchPatternSequence> alive (this);
        chooseFileAndTransfer (button == &saveButton, stem);
        // The host may have closed the editor while the dialog was open.
        if (alive == nullptr)
            return;
    }
    else if (button == &clearSlotsButton)
    {
        // What took minutes to receive goes in one click: asked first.
        const auto kind = shownKind();
        putIntoSlots (LibrarianTexts::clearSlotsQuestion (librarianMode), [this, kind] { slots.clear (kind); });
        return;
    }
    else
    {
        return;
    }

    rebuildLists();
}

void PatchPatternSequence::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &factoryBankCombo)
        return;

    const int index = factoryBankCombo.getSelectedItemIndex();
    if (index < 0)
        return;

    factoryBankCombo.setSelectedId (0, juce::dontSendNotification);

    // Slots that hold anything would be gone in one choice: asked first, as a load is.
    putIntoSlots (slots.holdsAnything (RecordKind::patch) ? LibrarianTexts::factoryBankQuestion (index) : juce::String(),
                  [this, index] { loadFactoryBank (index); });
}

int PatchPatternSequence::getDestinationIndex() const
{
    return juce::jmax (0, destinationCombo.getSelectedItemIndex());
}

//==============================================================================
void PatchPatternSequence::requestItems()
{
    // Behind a long answer still coming (a double-click on a bank request, say), this one
    // would wait minutes without a word.
    if (refuseRequestNow())
        return;

    const auto mode = librarianMode;
    const bool bank = bankMode;
    const int destination = getDestinationIndex();
    const int row = currentRow;

    // The answer replaces what the slots it fills hold: edits saved nowhere would go without
    // a word. Asked first, naming them, as a load over them is.
    auto edited = slots.editedSlots (shownKind());
    if (! bank)
        edited.erase (std::remove_if (edited.begin(), edited.end(), [row] (int r) { return r != row; }), edited.end());
    if (edited.empty())
    {
        queueLibrarianRequest (mode, bank, destination, row);
        return;
    }

    // The answer comes later; the editor may have been closed by then.
    juce::Component::SafePointer<PatchPatternSequence> alive (this);
    owner.getAlertPresenter().confirm (LibrarianTexts::requestOverEditsQuestion (mode, bank, row, edited),
                                       [alive, mode, bank, destination, row] (bool ok)
                                       {
                                           if (ok && alive != nullptr)
                                               alive->queueLibrarianRequest (mode, bank, destination, row);
                                       });
}

void PatchPatternSequence::queueLibrarianRequest (LibrarianMode mode, bool bank, int destination, int row)
{
    // A single item goes into the row selected at the click, even if another is selected by
    // the time it arrives; a bank fills its mode's slots.
    const auto request = LibrarianTransfer::requestFor (mode, bank, destination);
    if (! owner.getMidiProcessor().queueRequest (request.kind, request.payload.data(), (int) request.payload.size(),
                                                 ReplyDestination::librarian, bank ? -1 : row))
    {
        owner.getAlertPresenter().showAlert (RequestRefusal::title, RequestRefusal::busy);
        return;
    }
    // A request that went unanswered before is told of no longer once a new one is on its way.
    showStatus ({});
}

void PatchPatternSequence::replyNotTaken (DeliveryKind kind, int slot, ReplyFailure why)
{
    const auto asked = LibrarianTransfer::askedFor (kind);
    if (! asked.has_value())
        return;
    showStatus (why == ReplyFailure::damaged ? LibrarianTexts::arrivedDamagedText (asked->mode, asked->bank, slot)
                                             : LibrarianTexts::nothingArrivedText (asked->mode, asked->bank, slot));
}

void PatchPatternSequence::showStatus (const juce::String& text)
{
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setTooltip (text);
}

bool PatchPatternSequence::refuseRequestNow()
{
    const auto why = owner.getMidiProcessor().refusalText (true);
    if (why.isEmpty())
        return false;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, why);
    return true;
}

bool PatchPatternSequence::refuseIfSending()
{
    // The send would be refused as busy with no more than a passing line of text.
    if (! owner.getMidiProcessor().isSynthBusySending())
        return false;
    RequestRefusal::LinkState state;
    state.outputOpen = true;
    state.sending = true;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, RequestRefusal::textFor (state, false));
    return true;
}

bool PatchPatternSequence::refuseWhileReceiving (const juce::String& refusal)
{
    if (! owner.getMidiProcessor().isAwaitingLibrarianReply())
        return false;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, refusal);
    return true;
}

bool PatchPatternSequence::refuseSlotsToSend (RecordKind kind, bool bank, int item)
{
    // An empty slot would reach the synth as a blank record and erase what is stored there;
    // a damaged one as if it were whole.
    const auto mode = toLibrarianMode (kind);
    juce::String why;
    if (! bank)
    {
        if (slots.isEmpty (kind, item))
            why = LibrarianTexts::emptySlotRefusal (mode, item);
        else if (slots.isDamaged (kind, item))
            why = LibrarianTexts::damagedRefusal (mode, { item }, "It was not sent.");
    }
    else
    {
        why = LibrarianTexts::bankRefusal (mode, slots.damagedSlots (kind), slots.emptySlots (kind));
    }

    if (why.isEmpty())
        return false;
    owner.getAlertPresenter().showAlert ("Error", why);
    return true;
}

void PatchPatternSequence::sendCurrentItem (int destination)
{
    const auto kind = shownKind();
    const int item = currentItem[(size_t) kind];
    if (refuseIfSending() || refuseWhileReceiving (LibrarianTexts::stillReceivingRefusal()) || refuseSlotsToSend (kind, false, item))
        return;

    const auto header = LibrarianTransfer::sendHeaderFor (librarianMode, false, destination);
    auto& link = owner.getMidiProcessor();
    const auto stream = LibrarianTransfer::packSend (header, slots.slot (kind, item), link.modelByte, link.midiChannel);
    // A patch for the program playing is played at once: the Edit page follows it.
    if (kind == RecordKind::patch)
        link.sendPatchToLocation (stream.data(), stream.size(), destination, slots.slot (kind, item));
    else
        link.sendSysExStream (stream.data(), stream.size(), 0);
}

void PatchPatternSequence::sendBank (int destination)
{
    const auto mode = librarianMode;
    if (refuseIfSending() || refuseWhileReceiving (LibrarianTexts::stillReceivingRefusal()) || refuseSlotsToSend (toRecordKind (mode), true, 0))
        return;

    // The answer comes later; the editor may have been closed by then.
    juce::Component::SafePointer<PatchPatternSequence> alive (this);
    owner.getAlertPresenter().confirm (LibrarianTexts::bankSendQuestion (mode, destinationCombo.getText()),
                                       [alive, mode, destination] (bool ok)
                                       {
                                           if (ok && alive != nullptr)
                                               alive->sendBankNow (mode, destination);
                                       });
}

void PatchPatternSequence::sendBankNow (LibrarianMode mode, int destination)
{
    // The link may have become busy, and the slots may have changed, while the box was open.
    const auto kind = toRecordKind (mode);
    if (refuseIfSending() || refuseSlotsToSend (kind, true, 0))
        return;

    const auto header = LibrarianTransfer::sendHeaderFor (mode, true, destination);
    auto& link = owner.getMidiProcessor();
    const auto stream = LibrarianTransfer::packSend (header, slots.bank (kind), link.modelByte, link.midiChannel);
    link.sendSysExStream (stream.data(), stream.size(), 0);
}

void PatchPatternSequence::storeReceived (RecordKind kind, const uint8_t* data, size_t size, int slot)
{
    if (data == nullptr || size < LibrarianSlots::slotSize (kind))
        return;

    // The slot the item was asked for, else the kind's current slot (the row last selected in
    // its mode).
    const bool shown = kind == shownKind();
    const int target = slot >= 0 ? slot : (shown ? currentRow : rememberedRow[(size_t) toLibrarianMode (kind)]);
    if (target < 0 || target >= LibrarianSlots::slotCount (kind))
        return;

    slots.store (kind, target, data);

    if (! shown)
    {
        // The rows and the name box show the shown kind and are left alone; the kind's list
        // shows the item when it is next shown.
        currentItem[(size_t) kind] = target;
        rememberedRow[(size_t) toLibrarianMode (kind)] = target;
        return;
    }

    if (target == currentRow)
        updateRow (currentRow, true, recordCommandFor (kind));
    else
        refreshRows();
}

void PatchPatternSequence::storeReceivedBank (RecordKind kind, const uint8_t* data, size_t size)
{
    if (data == nullptr || size < LibrarianSlots::bankSize (kind))
        return;

    slots.storeBank (kind, data);
    refreshRows();
}

void PatchPatternSequence::storeReceivedPatch (const uint8_t* data, size_t size, int slot)    { storeReceived (RecordKind::patch, data, size, slot); }
void PatchPatternSequence::storeReceivedPattern (const uint8_t* data, size_t size, int slot)  { storeReceived (RecordKind::pattern, data, size, slot); }
void PatchPatternSequence::storeReceivedSequence (const uint8_t* data, size_t size, int slot) { storeReceived (RecordKind::sequence, data, size, slot); }
void PatchPatternSequence::storeReceivedPatchBank (const uint8_t* data, size_t size)    { storeReceivedBank (RecordKind::patch, data, size); }
void PatchPatternSequence::storeReceivedPatternBank (const uint8_t* data, size_t size)  { storeReceivedBank (RecordKind::pattern, data, size); }
void PatchPatternSequence::storeReceivedSequenceBank (const uint8_t* data, size_t size) { storeReceivedBank (RecordKind::sequence, data, size); }

//==============================================================================
void PatchPatternSequence::chooseFileAndTransfer (bool save, const juce::String& defaultName)
{
    // Said before a file is chosen, not after.
    if (! save && refuseWhileReceiving (LibrarianTexts::copyWhileReceivingRefusal()))
        return;

    const auto& format = LibrarianFiles::formatFor (librarianMode, bankMode);

    FileDialogRequest request;
    request.save = save;
    request.title = (save ? "Save " : "Load ") + juce::String (format.titleWord);
    request.instructions = save ? LibrarianFiles::saveInstructions : LibrarianFiles::loadInstructions;
    request.filePattern = "*" + juce::String (format.extension);
    request.filterDescription = format.description;
    request.start = DialogFolder::startFor (owner.getDefaultPath());
    request.proposedName = LibrarianFiles::proposedFileName (defaultName, format);

    // The dialog is a modal loop: the host may close the editor meanwhile, and with it this
    // page. Nothing of the page or the window is touched afterwards unless it still exists.
    juce::Component::SafePointer<PatchPatternSequence> alive (this);
    auto dialogs = owner.shareFileDialogProvider();
    auto alerts = owner.shareAlertPresenter();

    const auto chosen = dialogs->chooseFile (request);
    if (! chosen.has_value() || alive == nullptr)
        return;

    const auto kind = shownKind();
    if (save)
    {
        const auto target = SaveTarget::withExtension (*chosen, format.extension);
        const bool bank = bankMode;
        const int item = currentItem[(size_t) kind];
        if (! SaveTarget::needsReplaceQuestion (*chosen, target))
        {
            writeSlots (target, kind, bank, item);
            return;
        }
        alerts->confirm (SaveTarget::replaceQuestion (target), [alive, target, kind, bank, item] (bool ok)
                         {
                             if (ok && alive != nullptr)
                                 alive->writeSlots (target, kind, bank, item);
                         });
        return;
    }

    owner.setDefaultPath (chosen->getFullPathName());

    juce::MemoryBlock data;
    switch (LibrarianFiles::load (*chosen, format, data))
    {
        case LibrarianFiles::LoadResult::wrongSize:
            alerts->showAlert ("Error", format.sizeError);
            return;
        case LibrarianFiles::LoadResult::unreadable:
            return;
        case LibrarianFiles::LoadResult::loaded:
            break;
    }
    loadChecked (*chosen, data);
}

void PatchPatternSequence::writeSlots (const juce::File& target, RecordKind kind, bool bank, int item)
{
    const bool ok = bank ? LibrarianFiles::save (target, slots.bank (kind), LibrarianSlots::bankSize (kind))
                         : LibrarianFiles::save (target, slots.slot (kind, item), LibrarianSlots::slotSize (kind));
    if (! ok)
    {
        owner.getAlertPresenter().showAlert ("Error", LibrarianFiles::saveFailedText);
        return;
    }
    if (bank)
        slots.markSaved (kind);
    else
        slots.markSaved (kind, item);
    const auto path = target.getFullPathName();
    owner.setDefaultPath (path);
    showStatus ("Saved to " + path);
    statusLine.setTooltip (path);
}

void PatchPatternSequence::loadChecked (const juce::File& file, const juce::MemoryBlock& data)
{
    // The size alone lets any bytes through: a file of text or zeros would empty every slot.
    // Only a file with at least one intact record is taken; its damaged records are kept as
    // they are and marked, never shown as empty slots.
    const auto kind = shownKind();
    const auto mode = librarianMode;
    const bool bank = bankMode;
    const int records = bank ? LibrarianSlots::slotCount (kind) : 1;
    const auto size = LibrarianSlots::slotSize (kind);
    const auto* bytes = static_cast<const uint8_t*> (data.getData());

    int intact = 0;
    std::vector<int> damaged;
    for (int i = 0; i < records; ++i)
    {
        const auto state = LibrarianSlots::stateOf (kind, bytes + (size_t) i * size);
        intact += state == LibrarianSlots::State::intact ? 1 : 0;
        if (state == LibrarianSlots::State::damaged)
            damaged.push_back (i);
    }

    auto& alerts = owner.getAlertPresenter();
    const auto name = file.getFileName();
    if (intact == 0)
    {
        alerts.showAlert ("Error", LibrarianTexts::noValidRecordText (name, mode));
        return;
    }

    const int item = currentItem[(size_t) kind];
    auto image = std::make_shared<juce::MemoryBlock> (data);
    auto store = [this, kind, bank, item, image, damaged, name]
    {
        const auto* b = static_cast<const uint8_t*> (image->getData());
        if (bank)
        {
            slots.storeBank (kind, b);
            for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
                updateRow (i, i == 0, recordCommandFor (kind));
        }
        else
        {
            slots.store (kind, item, b);
            updateRow (item, true, recordCommandFor (kind));
        }
        if (! damaged.empty())
            owner.getAlertPresenter().showAlert ("Error", LibrarianTexts::damagedLoadedText (name, damaged));
    };

    // What the slots hold would be gone in one click: asked first, as "Clear slots" is.
    const bool held = bank ? slots.holdsAnything (kind) : ! slots.isEmpty (kind, item);
    putIntoSlots (held ? LibrarianTexts::loadOverQuestion (name, mode, bank, item) : juce::String(), store);
}

void PatchPatternSequence::saveReceivedBackup (int command, const uint8_t* data, size_t size)
{
    backupSaver.receive (command, data, size);
}
