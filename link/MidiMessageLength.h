#pragma once

#include <cstdint>

// Length in bytes of the MIDI message that starts at data[0], from the status byte alone
// (SysEx: up to and including its F7). 0 when no whole message starts there: a data byte
// where a status byte belongs (no running status), a data byte with its top bit set, a
// message cut short, or a SysEx without its F7.
int midiMessageLength (const uint8_t* data, int available) noexcept;

// Walks a batch drained from a message FIFO and calls handle (const uint8_t* message,
// int length) for each whole message in order. At the first byte run from which no message
// can be formed the rest of the batch is dropped (writers only put whole messages in, so
// that is damage, not a message split across batches). Returns the bytes handed on.
template <typename Handler>
int forEachMidiMessage (const uint8_t* data, int size, Handler&& handle)
{
    int pos = 0;
    while (pos < size)
    {
        const int length = midiMessageLength (data + pos, size - pos);
        if (length <= 0)
            break;
        handle (data + pos, length);
        pos += length;
    }
    return pos;
}
