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

    const int row = position / rowHeight;
    if (row >= numRows)
        return -1;
    if (row == 0 && position < rowHeight / 2)
        return -1;
    return row;
}

bool accepts (bool dragDisabled, bool descriptionIsRow, bool fromOtherList) noexcept
{
    return ! dragDisabled && descriptionIsRow && fromOtherList;
}
} // namespace LibrarianDrop
