#include "SysExReceiver.h"

#include <algorithm>

SysExReceiver::SysExReceiver (const std::array<uint8_t, 3>& manufacturerId) : id (manufacturerId) {}

void SysExReceiver::dropTransfer() noexcept
{
    fill.clear();
    packetStart = -1;
}

void SysExReceiver::reset() noexcept
{
    dropTransfer();
    complete.clear();
    bytesBeforePacket = 0;
    completedCommand = 0;
    currentMark = packetMark = gatheringMark = completedMark = 0;
}

SysExReceiver::Event SysExReceiver::receiveByte (uint8_t x)
{
    Event event = Event::none;

    if (x == 0xF0)
    {
        packetStart = (long) fill.size();
        bytesBeforePacket = (int) fill.size();
        packetMark = currentMark;
        event = Event::packetStarted;
    }

    // Stray bytes and never-completing packets must not grow the buffer without end.
    if (fill.size() >= maxTransferSize)
    {
        dropTransfer();
        return Event::aborted;
    }

    if (fill.empty())
        gatheringMark = currentMark;
    fill.push_back (x);

    // A packet lettered 'G' (first of several) or 'J' (the only one) begins a transfer:
    // whatever a broken or unfinished earlier transfer left in front of it goes.
    if (packetStart > 0 && fill.size() == (size_t) packetStart + 9)
    {
        const uint8_t letter = fill[(size_t) packetStart + 8];
        if (letter == 'G' || letter == 'J')
        {
            fill.erase (fill.begin(), fill.begin() + packetStart);
            packetStart = 0;
            gatheringMark = packetMark;
        }
    }

    if (x != 0xF7)
        return event;

    const long s = packetStart;
    const long n = (long) fill.size();
    packetStart = -1;

    if (s < 0 || n <= s + 8)
        return event;

    const uint8_t* packet = fill.data() + s;
    const bool closesTransfer = packet[8] == 'I';
    const uint8_t command = packet[7];

    if (packet[0] != 0xF0 || ! std::equal (id.begin(), id.end(), packet + 1))
    {
        dropTransfer();
        return Event::aborted;
    }

    if (! closesTransfer)
        return event;

    std::swap (fill, complete);
    fill.clear();
    completedCommand = command;
    completedMark = gatheringMark;
    return Event::completed;
}
