#pragma once

#include "LinkHarness.h"
#include "SimCodec.h"

#include <cstdint>
#include <vector>

// The synth's whole replies as they reached the link's input, decoded with the sim's own
// codec: what the link was given, independent of what it made of it. Reads the harness's
// record of received messages a little further at each call.
class ReplyLedger
{
public:
    struct Reply
    {
        uint8_t command = 0, x1 = 0, x2 = 0, x3 = 0;
        std::vector<uint8_t> payload; // without the closing checksum
        uint32_t at = 0;              // the clock when its last packet reached the input
    };

    // The replies completed since the last call, in order of arrival.
    std::vector<Reply> take (const std::vector<LinkHarness::Sent>& received)
    {
        std::vector<Reply> done;
        for (; seen < received.size(); ++seen)
        {
            const auto& m = received[seen].bytes;
            if (m.size() < 13 || m[0] != 0xF0 || m.back() != 0xF7)
                continue;
            const uint8_t letter = m[8];
            if (letter == SimCodec::letterFirst || letter == SimCodec::letterOnly || ! gathering)
            {
                current = Reply {};
                current.command = m[7];
                current.x1 = m[9];
                current.x2 = m[10];
                current.x3 = m[11];
                decoded.clear();
                gathering = true;
            }
            SimCodec::unpackPiece (m.data() + SimCodec::replyHeaderSize, m.size() - 1 - SimCodec::replyHeaderSize, decoded);
            if (letter == SimCodec::letterLast || letter == SimCodec::letterOnly)
            {
                current.payload.assign (decoded.begin(), decoded.end() - (decoded.size() >= 4 ? 4 : (long) decoded.size()));
                current.at = received[seen].at;
                done.push_back (std::move (current));
                gathering = false;
            }
        }
        return done;
    }

private:
    size_t seen = 0;
    bool gathering = false;
    Reply current;
    std::vector<uint8_t> decoded;
};
