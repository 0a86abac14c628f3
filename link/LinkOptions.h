#pragma once

class Clock;
class MidiPortBackend;

// How a link is wired. The defaults are real use: the process's MIDI backend (JUCE's
// devices, or the simulator's virtual ports when the Standalone was started against it),
// the system clock, and a running worker thread and timer. Tests pass their own backend and
// a manual clock and leave the thread and timer stopped, then call servicePass and
// timerCallback themselves.
struct LinkOptions
{
    MidiPortBackend* backend = nullptr;
    Clock* clock = nullptr;
    bool startThreadAndTimer = true;
};
