/*
 * Records edits in order with rising marks and replays them onto an arriving patch. Each add takes
 * the next mark and appends, and push drops the oldest entry once capacity is passed, so the kept
 * marks rise by one from front to back. applySince's check on the front entry and dropBefore's
 * front-only scan both rely on that order.
 */
#include "PatchEditLog.h"

#include "PatchFieldMap.h"
#include "PatchRecord.h"

#include <algorithm>

void PatchEditLog::add (Kind kind, const uint8_t* bytes, size_t length)
{
    Entry entry { next++, kind, {}, {} };
    // Bytes past length stay zero, and input longer than 16 bytes is cut to 16.
    std::copy (bytes, bytes + std::min (length, entry.bytes.size()), entry.bytes.begin());
    push (std::move (entry));
}

void PatchEditLog::push (Entry&& entry)
{
    entries.push_back (std::move (entry));
    if (entries.size() > capacity)
        entries.pop_front();
}

void PatchEditLog::addParameter (const uint8_t* nrpnRecord) { add (Kind::parameter, nrpnRecord, 4); }

void PatchEditLog::addObjectReset (int object)
{
    const uint8_t byte = (uint8_t) object;
    add (Kind::objectReset, &byte, 1);
}

void PatchEditLog::addName (const char* sixteenChars)
{
    add (Kind::name, reinterpret_cast<const uint8_t*> (sixteenChars), 16);
}

void PatchEditLog::addPatch (const uint8_t* record)
{
    push ({ next++, Kind::patch, {}, std::vector<uint8_t> (record, record + patchRecordSize) });
}

bool PatchEditLog::applySince (uint64_t from, uint8_t* patch) const
{
    // Edits were made from `from` on; the first kept one must be no later, or some are lost.
    if (from < next && (entries.empty() || entries.front().mark > from))
        return false;

    // With next at 10 and from at 7, a log whose front mark is 5 replays edits 7, 8 and 9, while
    // one whose front mark is 8 returns false. A from at or past next replays nothing and returns
    // true.
    for (const auto& e : entries)
    {
        if (e.mark < from)
            continue;
        switch (e.kind)
        {
            case Kind::parameter:   applyParameterRecord (patch, e.bytes.data()); break;
            case Kind::objectReset: resetObjectFields (patch, e.bytes[0]); break;
            case Kind::patch:       std::copy (e.patch.begin(), e.patch.end(), patch); break;
            case Kind::name:
            {
                char chars[17] {};
                std::copy (e.bytes.begin(), e.bytes.end(), chars);
                writePatchName (chars, patch);
                stampPatchHeader (patch);
                break;
            }
        }
    }
    return true;
}

void PatchEditLog::dropBefore (uint64_t mark)
{
    while (! entries.empty() && entries.front().mark < mark)
        entries.pop_front();
}
