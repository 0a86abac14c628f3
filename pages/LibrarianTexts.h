#pragma once

#include "LibrarianMode.h"

#include <JuceHeader.h>

#include <vector>

// The librarian page's texts that depend on the row, the mode and single or bank.
namespace LibrarianTexts
{
    // "[01] name" .. "[09] name", then "[10] name" .. "[50] name" (row counts from 0). A
    // damaged record's row says so before its name: "[04] (damaged) name".
    juce::String rowText (int row, const juce::String& name, bool damaged = false);
    // The row text without a name and without its last blank: "[01]".
    juce::String placeholderRowText (int row);

    struct ModeTexts
    {
        juce::String request, send, save, load;
        juce::StringArray destinations; // destinationCombo items, ids from 1 in this order
    };

    ModeTexts forMode (LibrarianMode mode, bool bank);

    // Caption over the load/save list.
    juce::String slotsLabel (LibrarianMode mode);

    // factoryBankCombo items, ids 1 to 4, each loading the factory bank of its index.
    juce::StringArray factoryBankItems();

    // The questions asked before "Clear slots" and "Copy all -->".
    juce::String clearSlotsQuestion (LibrarianMode mode);
    juce::String copyAllToPresetsQuestion();
    juce::String copyAllToSlotsQuestion();

    // Asked before a bank send, which replaces a whole bank of the synth's stored memory:
    // "Send patches to FLASH bank: 3? ..." (destination: the chosen item's text).
    juce::String bankSendQuestion (LibrarianMode mode, const juce::String& destination);

    // Why a bank send went nowhere: every damaged and every empty slot (rows counted from 0)
    // in one text, so that fixing what it names is enough for the next send. A bank goes
    // whole, so an empty slot in it would erase the record in its place on the synth. Empty
    // when both lists are.
    juce::String bankRefusal (LibrarianMode mode, const std::vector<int>& damaged, const std::vector<int>& empty);
    juce::String emptySlotRefusal (LibrarianMode mode, int row);

    // Why nothing is sent from the slots while an answer for them is still to come: the
    // slots would then show what the synth no longer holds.
    juce::String stillReceivingRefusal();
    // The same for "<-- Copy all": the answer would land over the copies.
    juce::String copyWhileReceivingRefusal();
    // The same for a slot's new name: the answer would replace it unseen.
    juce::String renameWhileReceivingRefusal();

    // "Copy all -->" with every patch slot empty.
    juce::String nothingToCopyText();

    // A request for the slots that no answer came for: a bank, or the single item asked for
    // slot row (counted from 0). Nothing in the slots changed.
    juce::String nothingArrivedText (LibrarianMode mode, bool bank, int row);
    // The same request's answer came, but damaged (cut short, or its checksum wrong): it was
    // not taken.
    juce::String arrivedDamagedText (LibrarianMode mode, bool bank, int row);

    // A file of the right size that holds no intact record of the kind.
    juce::String noValidRecordText (const juce::String& fileName, LibrarianMode mode);
    // Asked before a file or a factory bank replaces slots that hold anything.
    juce::String loadOverQuestion (const juce::String& fileName, LibrarianMode mode, bool bank, int row);
    juce::String factoryBankQuestion (int bank);
    // Asked before a request's answer replaces slots that hold edits saved nowhere (edited:
    // those of them that do, rows counted from 0, at least one); a single item lands in row.
    juce::String requestOverEditsQuestion (LibrarianMode mode, bool bank, int row, const std::vector<int>& edited);
    // Records of a loaded file that are damaged (rows counted from 0, at least one).
    juce::String damagedLoadedText (const juce::String& fileName, const std::vector<int>& rows);

    // Why damaged slots (rows counted from 0, at least one) were refused, then what that
    // meant ("It was not sent.").
    juce::String damagedRefusal (LibrarianMode mode, const std::vector<int>& rows, const juce::String& consequence);

    // Slots of one kind named in a sentence: "patch slot 03", "pattern slots 01, 04 to 06"
    // (rows counted from 0, at least one).
    juce::String slotsNamed (LibrarianMode mode, const std::vector<int>& rows);
}
