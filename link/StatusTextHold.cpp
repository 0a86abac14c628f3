#include "StatusTextHold.h"

void StatusTextHold::hold (int line, uint32_t now) noexcept
{
    heldLine = line;
    heldAt = now;
    actedSince = false;
}

void StatusTextHold::userActed() noexcept
{
    // The click that led to the failure came before it and does not count.
    if (heldLine >= 0)
        actedSince = true;
}

void StatusTextHold::release (int line) noexcept
{
    if (line == heldLine)
        *this = {};
}

bool StatusTextHold::keeps (int line, uint32_t now) const noexcept
{
    if (line != heldLine || heldLine < 0)
        return false;
    return ! actedSince || now - heldAt < minimumMs;
}
