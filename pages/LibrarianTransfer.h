#pragma once

#include "DeliveryKind.h"
#include "LibrarianMode.h"
#include "RequestKind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What the librarian's "Request" and "Send" put on the wire, by mode, single or bank, and
// the destination item chosen (its index from 0, which is also the number sent).
namespace LibrarianTransfer
{
    struct Request
    {
        RequestKind kind;
        std::vector<uint8_t> payload; // the bank number in bank mode, else empty
    };

    Request requestFor (LibrarianMode mode, bool bank, int destination);

    // What a librarian request asked for, told by the kind of answer it waited for; nothing
    // for an answer no librarian request waits for.
    struct Asked
    {
        LibrarianMode mode;
        bool bank;
    };

    std::optional<Asked> askedFor (DeliveryKind answer) noexcept;

    struct SendHeader
    {
        uint8_t command;
        uint8_t x1, x2, x3;
        size_t size; // bytes of data before the closing checksum
    };

    // Single: one record, x1 = 126, x2 = destination. Bank: every slot, x1 = bank number.
    SendHeader sendHeaderFor (LibrarianMode mode, bool bank, int destination);

    // The whole packet stream for data of header.size bytes, packed into a buffer of its own.
    std::vector<uint8_t> packSend (const SendHeader& header, const uint8_t* data,
                                   uint8_t modelByte, uint8_t channel);
}
