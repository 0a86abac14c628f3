/*
 * Holds at most one backup per kind in two slots, bulk for command 12 and setup for command 45,
 * each an immutable shared copy with a saved mark; each keep, discard or markSaved that acts tells
 * every listener through receivedBackupsChanged.
 */
#include "ReceivedBackups.h"

ReceivedBackups::Kept* ReceivedBackups::slotFor (int command) noexcept
{
    return command == 12 ? &bulk : command == 45 ? &setup : nullptr;
}

const ReceivedBackups::Kept* ReceivedBackups::slotFor (int command) const noexcept
{
    return command == 12 ? &bulk : command == 45 ? &setup : nullptr;
}

ReceivedBackups::Image ReceivedBackups::keep (int command, const uint8_t* data, size_t size)
{
    auto* slot = slotFor (command);
    if (slot == nullptr || data == nullptr)
        return nullptr;

    // A fresh block every time, so an Image held by a dialog keeps the older copy alive and
    // differs from the new one by pointer.
    slot->image = std::make_shared<const juce::MemoryBlock> (data, size);
    slot->saved = false;
    // Where an earlier backup went says nothing about this one.
    savedText.clear();
    changed();
    return slot->image;
}

ReceivedBackups::Image ReceivedBackups::kept (int command) const
{
    const auto* slot = slotFor (command);
    return slot != nullptr ? slot->image : nullptr;
}

void ReceivedBackups::discard (int command, const Image& which)
{
    auto* slot = slotFor (command);
    if (slot == nullptr || slot->image == nullptr || slot->image != which)
        return;
    *slot = {};
    changed();
}

void ReceivedBackups::markSaved (int command, const Image& which, const juce::String& text)
{
    auto* slot = slotFor (command);
    if (slot == nullptr || slot->image == nullptr || slot->image != which)
        return;
    slot->saved = true;
    savedText = text;
    changed();
}

juce::StringArray ReceivedBackups::unsavedKinds() const
{
    juce::StringArray kinds;
    if (bulk.image != nullptr && ! bulk.saved)
        kinds.add ("bulk data");
    if (setup.image != nullptr && ! setup.saved)
        kinds.add ("setup data");
    return kinds;
}

void ReceivedBackups::changed()
{
    listeners.call ([] (Listener& l) { l.receivedBackupsChanged(); });
}
