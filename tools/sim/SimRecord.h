#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The synthesizer's three record kinds as the sim keeps them: magic at bytes 0..3, the
// checksum of bytes 8..end at 4..7 (little-endian), a 16-character name at 8..23, then the
// body. Stateless helpers.
class SimRecord
{
public:
    enum class Kind
    {
        patch,
        pattern,
        sequence
    };

    static constexpr size_t patchSize = 4096;
    static constexpr size_t patternSize = 2048;
    static constexpr size_t sequenceSize = 53248;

    static size_t sizeOf (Kind kind) noexcept;

    // Writes the kind's magic and the checksum; `record` holds sizeOf (kind) bytes.
    static void stamp (Kind kind, uint8_t* record) noexcept;
    static bool isValid (Kind kind, const uint8_t* record) noexcept;

    // A valid record named `name` (cut or space-padded to 16) whose body is filled from `seed`,
    // so that records made with different seeds differ throughout.
    static std::vector<uint8_t> make (Kind kind, const std::string& name, uint32_t seed);

    static std::string nameOf (const uint8_t* record);
};
