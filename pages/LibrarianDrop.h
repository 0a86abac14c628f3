#pragma once

// Where a row dragged between the librarian's two lists lands.
namespace LibrarianDrop
{
    // The row under the drop point (list coordinates), every part of it, the first row's
    // upper half too; or -1: outside the list's width, above the rows, or on the empty space
    // below the last row.
    int targetRow (int x, int y, int listWidth, int viewportTop, int scrollY, int rowHeight, int numRows) noexcept;

    // A list takes a drag only while it takes part in dragging, only a row number, and only
    // from the other list: a row dropped on its own list would copy an unrelated slot.
    bool accepts (bool dragDisabled, bool descriptionIsRow, bool fromOtherList) noexcept;
}
