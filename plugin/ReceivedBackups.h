#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// The bulk data (command 12) and setup data (command 45) the synthesizer last sent, kept for
// as long as the plug-in is loaded rather than as long as an editor is open: a bulk backup
// takes over twenty minutes to arrive, and a host closes and opens the editor whenever the
// user closes and opens the plug-in's window. A backup stays until the next one of its kind
// arrives or the user discards it; saving it does not drop it.
//
// Used on the message thread only.
class ReceivedBackups
{
public:
    using Image = std::shared_ptr<const juce::MemoryBlock>;

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void receivedBackupsChanged() = 0;
    };

    // Keeps a copy in place of the last backup of its kind and returns it; null for any
    // other command.
    Image keep (int command, const uint8_t* data, size_t size);
    Image kept (int command) const;

    // Both act on this backup only: a newer one kept while a question or a dialog about the
    // older one was open is neither dropped nor taken as saved.
    void discard (int command, const Image& which);
    void markSaved (int command, const Image& which, const juce::String& savedText);

    // What is kept and has gone to no file yet ("bulk data", "setup data", both or none).
    juce::StringArray unsavedKinds() const;
    // Where a kept backup was last saved, for the line under the save buttons; cleared when
    // a backup arrives.
    juce::String getSavedText() const { return savedText; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    struct Kept
    {
        Image image;
        bool saved = false;
    };

    Kept* slotFor (int command) noexcept;
    const Kept* slotFor (int command) const noexcept;
    void changed();

    Kept bulk, setup;
    juce::String savedText;
    juce::ListenerList<Listener> listeners;
};
