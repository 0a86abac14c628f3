/*
 * One process-wide MIDI backend behind a mutex. The first getDefaultMidiBackend call builds it
 * from the installed factory, or from JUCE's devices when no factory is installed or the factory
 * returns null.
 */
#include "DefaultMidiBackend.h"
#include "JuceMidiBackend.h"

#include <mutex>

namespace
{
struct DefaultBackendState
{
    std::mutex lock;
    std::function<std::unique_ptr<MidiPortBackend>()> factory;
    std::unique_ptr<MidiPortBackend> backend;
};

DefaultBackendState& state()
{
    static DefaultBackendState s;
    return s;
}
} // namespace

MidiPortBackend& getDefaultMidiBackend()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    if (s.backend == nullptr)
    {
        if (s.factory)
            s.backend = s.factory();
        if (s.backend == nullptr)
            s.backend = std::make_unique<JuceMidiBackend>();
    }
    return *s.backend;
}

bool installDefaultMidiBackendFactory (std::function<std::unique_ptr<MidiPortBackend>()> factory)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    // Once the backend exists, a new factory would never be used, so it is refused.
    if (s.backend != nullptr)
        return false;
    s.factory = std::move (factory);
    return true;
}
