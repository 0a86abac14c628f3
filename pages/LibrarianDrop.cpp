/*
 * Pure arithmetic deciding where a librarian drop lands and whether it is taken.
 */
#include "LibrarianDrop.h"

namespace LibrarianDrop
{
int targetRow (int x, int y, int listWidth, int viewportTop, int scrollY, int rowHeight, int numRows) noexcept
{
    if (x < 0 || x >= listWidth || rowHeight <= 0)
        return -1;

    const int position = y - viewportTop + scrollY;
    if (position < 0)
        return -1;

    // Example: y 130, top 30, scroll 40, row height 20 give position 140, row 7, kept only if
    // numRows exceeds 7.
    const int row = position / rowHeight;
    return row < numRows ? row : -1;
}

bool accepts (bool dragDisabled, bool descriptionIsRow, bool fromOtherList) noexcept
{
    return ! dragDisabled && descriptionIsRow && fromOtherList;
}
} // namespace LibrarianDrop
