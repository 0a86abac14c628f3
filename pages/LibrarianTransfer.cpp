/*
 * Turns the librarian's mode, single-or-bank choice and destination index into the request kind to
 * send, or into the header and packed stream for a send, and maps an incoming answer kind back to
 * what was asked. Single items are addressed to working memory with the destination as their
 * placement; banks put the destination index itself into the bank-number byte.
 */
#include "LibrarianTransfer.h"

#include "LibrarianSlots.h"
#include "SysExCodec.h"

namespace LibrarianTransfer
{
namespace
{
// Single items go to the synthesizer's working memory, which the destination then places.
constexpr uint8_t workingMemoryTarget = 126;

uint8_t destinationByte (int destination) noexcept
{
    // Negative indexes become 0 and others keep their low seven bits, as a MIDI data byte must:
    // 130 becomes 2.
    return (uint8_t) (destination < 0 ? 0 : destination & 0x7F);
}
} // namespace

Request requestFor (LibrarianMode mode, bool bank, int destination)
{
    static constexpr RequestKind single[] { RequestKind::requestPatch, RequestKind::requestPattern, RequestKind::requestSequence };
    static constexpr RequestKind banks[] { RequestKind::requestPatchBank, RequestKind::requestPatternBank, RequestKind::requestSequenceBank };

    // Indexes both tables by the mode's underlying value, so their entries must follow
    // LibrarianMode's declaration order.
    const auto m = (size_t) mode;
    if (! bank)
        return { single[m], {} };
    return { banks[m], { destinationByte (destination) } };
}

std::optional<Asked> askedFor (DeliveryKind answer) noexcept
{
    switch (answer)
    {
        case DeliveryKind::patch:        return Asked { LibrarianMode::patches, false };
        case DeliveryKind::patchBank:    return Asked { LibrarianMode::patches, true };
        case DeliveryKind::pattern:      return Asked { LibrarianMode::patterns, false };
        case DeliveryKind::patternBank:  return Asked { LibrarianMode::patterns, true };
        case DeliveryKind::sequence:     return Asked { LibrarianMode::sequences, false };
        case DeliveryKind::sequenceBank: return Asked { LibrarianMode::sequences, true };
        default:                         return std::nullopt;
    }
}

SendHeader sendHeaderFor (LibrarianMode mode, bool bank, int destination)
{
    const auto kind = toRecordKind (mode);
    const auto single = (uint8_t) recordCommandFor (kind);

    if (! bank)
        return { single, workingMemoryTarget, destinationByte (destination), 0, LibrarianSlots::slotSize (kind) };
    // The bank command is the one numbered right after the kind's single-record command.
    return { (uint8_t) (single + 1), destinationByte (destination), 0, 0, LibrarianSlots::bankSize (kind) };
}

std::vector<uint8_t> packSend (const SendHeader& header, const uint8_t* data, uint8_t modelByte, uint8_t channel)
{
    // Allocated at packedSysExSize (header.size), then shrunk to the byte count packSysExData
    // returns.
    std::vector<uint8_t> stream (packedSysExSize (header.size));
    const auto written = packSysExData (stream.data(), data, header.size, header.command,
                                        header.x1, header.x2, header.x3, modelByte, channel);
    stream.resize (written);
    return stream;
}
} // namespace LibrarianTransfer
