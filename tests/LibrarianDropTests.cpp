#include "LibrarianDrop.h"

#include <gtest/gtest.h>

TEST (LibrarianDrop, TargetIsTheRowUnderThePointer)
{
    // A list 200 wide, rows 20 high, 50 rows, viewport at the list's top.
    const struct { int x, y, scroll, rows, target; } table[] {
        { 10, 95, 0, 50, 4 },     // lower half of row 05
        { 10, 85, 0, 50, 4 },     // upper half of row 05: still row 05, not the row above
        { 10, 60, 0, 50, 3 },     // the top edge of row 04
        { 10, 15, 0, 50, 0 },     // lower half of the first row
        { 10, 5, 0, 50, 0 },      // upper half of the first row: still the first row
        { 10, 0, 0, 50, 0 },      // its top edge
        { 10, -1, 0, 50, -1 },    // above the list
        { 10, 165, 0, 8, -1 },    // empty space below the last of 8 rows: nothing
        { 10, 155, 0, 8, 7 },     // the last row itself
        { 10, 5, 100, 50, 5 },    // scrolled by five rows: the first visible row is row 06
        { -1, 95, 0, 50, -1 },    // left of the list
        { 200, 95, 0, 50, -1 },   // at the list's width
        { 199, 95, 0, 50, 4 },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (testing::Message() << "x " << row.x << " y " << row.y << " scroll " << row.scroll);
        EXPECT_EQ (LibrarianDrop::targetRow (row.x, row.y, 200, 0, row.scroll, 20, row.rows), row.target);
    }
    EXPECT_EQ (LibrarianDrop::targetRow (10, 50, 200, 0, 0, 0, 50), -1);
}

TEST (LibrarianDrop, OnlyRowsFromTheOtherListAreTaken)
{
    const struct { bool disabled, isRow, fromOther, accepted; } table[] {
        { false, true, true, true },
        { false, true, false, false },  // a list's own row
        { false, false, true, false },  // "invalid": a drag from a list that doesn't take part
        { true, true, true, false },    // pattern and sequence mode
    };
    for (auto& row : table)
        EXPECT_EQ (LibrarianDrop::accepts (row.disabled, row.isRow, row.fromOther), row.accepted);
}
