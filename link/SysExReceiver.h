#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Gathers the synthesizer's SysEx packets, byte by byte, into one transfer and completes it on
// the packet lettered 'I'. A packet whose header is not F0 and the manufacturer identifier
// drops everything gathered so far. Worker thread only; one receiver per link, so two
// plug-in instances never mix their transfers.
class SysExReceiver
{
public:
    // The largest transfer the synthesizer sends: the 3 MiB bulk image and its checksum
    // (3145732 bytes) as 49152 full pieces of 64 and one of 4, each in its own packet with a
    // 12-byte header and a closing F7: 49152 x (12 + 74 + 1) + (12 + 5 + 1).
    static constexpr size_t maxTransferSize = 49152 * (12 + 74 + 1) + (12 + 5 + 1);

    enum class Event
    {
        none,
        packetStarted, // an F0 arrived; getBytesBeforePacket() tells how much came before it
        aborted,       // a packet failed the header check, or the transfer grew past the cap
        completed      // an 'I' packet closed the transfer: it waits in getCompleteBuffer()
    };

    explicit SysExReceiver (const std::array<uint8_t, 3>& manufacturerId);

    Event receiveByte (uint8_t byte);

    // Bytes of this transfer before the packet whose F0 came last.
    int getBytesBeforePacket() const noexcept { return bytesBeforePacket; }

    // The newest completed transfer and its command byte. The reader empties the buffer.
    std::vector<uint8_t>& getCompleteBuffer() noexcept { return complete; }
    uint8_t getCompletedCommand() const noexcept { return completedCommand; }

    size_t getFillSize() const noexcept { return fill.size(); }

    // The command of the transfer being gathered (from its first packet's header), or 0.
    uint8_t getGatheringCommand() const noexcept { return fill.size() > 8 ? fill[7] : 0; }

    // A transfer carries the mark that was set when its first packet came in. The link marks
    // every request it sends, so a transfer that began before a request went out (the rest of
    // an earlier answer) is never taken for that request's answer.
    void setMark (uint64_t mark) noexcept { currentMark = mark; }
    uint64_t getCompletedMark() const noexcept { return completedMark; }

    // Back to a new receiver's state: nothing gathered, nothing completed.
    void reset() noexcept;
    bool isInsidePacket() const noexcept { return packetStart >= 0; }

private:
    void dropTransfer() noexcept;

    const std::array<uint8_t, 3> id;
    std::vector<uint8_t> fill, complete;
    long packetStart = -1;
    int bytesBeforePacket = 0;
    uint8_t completedCommand = 0;
    uint64_t currentMark = 0, packetMark = 0, gatheringMark = 0, completedMark = 0;
};
