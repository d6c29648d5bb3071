// The grid control's edit session on its own: the edited cell following the sheet's changes.
#include "platform/gridkit/core/UGEditSession.h"

#include <gtest/gtest.h>

// Drop on a session with nothing open returns false; Close returns both coordinates to -1.
TEST(UGEditSession, OpensOnACellAndClosesWithNoCell) {
    CUGEditSession edit;
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_FALSE(edit.Drop()); // nothing open, nothing to hide
    edit.Open(2, 7);
    EXPECT_TRUE(edit.IsOpen());
    EXPECT_EQ(edit.GetCol(), 2);
    EXPECT_EQ(edit.GetRow(), 7);
    edit.Close();
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_EQ(edit.GetCol(), -1);
    EXPECT_EQ(edit.GetRow(), -1);
}

TEST(UGEditSession, TheCellFollowsLinesInsertedAndDeletedElsewhere) {
    CUGEditSession edit;
    edit.Open(2, 7);
    // Rows inserted below row 7 leave it, rows inserted at it push it down by 2 to 9, and deleting
    // rows 0 to 3 brings it up by 4 to 5.
    edit.OnRowsInserted(8, 3); // below: no change
    EXPECT_EQ(edit.GetRow(), 7);
    edit.OnRowsInserted(7, 2); // at the row: it moves down
    EXPECT_EQ(edit.GetRow(), 9);
    EXPECT_FALSE(edit.OnRowsDeleted(0, 4));
    EXPECT_EQ(edit.GetRow(), 5);
    // Column changes work the same way: inserting at 0 moves column 2 to 3, deleting column 1
    // brings it back to 2.
    edit.OnColumnInserted(0);
    EXPECT_EQ(edit.GetCol(), 3);
    EXPECT_FALSE(edit.OnColumnDeleted(1));
    EXPECT_EQ(edit.GetCol(), 2);
    // Counts that still hold the cell, column 2 of 3 and row 5 of 6, leave it; each call returns
    // false because nothing was dropped.
    EXPECT_FALSE(edit.OnColumnCountSet(3));
    EXPECT_FALSE(edit.OnRowCountSet(6));
    EXPECT_TRUE(edit.IsOpen());
}

TEST(UGEditSession, AnOpenEditWhoseCellGoesIsDropped) {
    struct Case {
        const char* name;
        bool (*change)(CUGEditSession&);
        int col;
        long row;
    } cases[] = {
        {"its row deleted", [](CUGEditSession& e) { return e.OnRowsDeleted(5, 2); }, 2, -1},
        {"its column deleted", [](CUGEditSession& e) { return e.OnColumnDeleted(2); }, -1, 6},
        {"rows cut below it", [](CUGEditSession& e) { return e.OnRowCountSet(6); }, 2, 6},
        {"columns cut", [](CUGEditSession& e) { return e.OnColumnCountSet(2); }, 2, 6},
    };
    for (const Case& c : cases) {
        CUGEditSession edit;
        edit.Open(2, 6);
        EXPECT_TRUE(c.change(edit)) << c.name;
        EXPECT_FALSE(edit.IsOpen()) << c.name;
        EXPECT_EQ(edit.GetCol(), c.col) << c.name;
        EXPECT_EQ(edit.GetRow(), c.row) << c.name;
    }
}

// While the edit is ending, Drop refuses, and losing its row keeps the session open but with row
// -1.
TEST(UGEditSession, AnEndingEditStaysOpenButStoresNothingWhenItsRowGoes) {
    CUGEditSession edit;
    edit.Open(1, 4);
    edit.SetEnding(true);
    EXPECT_FALSE(edit.Drop());
    EXPECT_FALSE(edit.OnRowsDeleted(4, 1));
    EXPECT_TRUE(edit.IsOpen());
    EXPECT_EQ(edit.GetRow(), -1);

    CUGEditSession cut;
    cut.Open(1, 4);
    cut.SetEnding(true);
    EXPECT_FALSE(cut.OnRowCountSet(3));
    EXPECT_TRUE(cut.IsOpen());
    EXPECT_EQ(cut.GetRow(), -1);
    cut.SetEnding(false);
    // Once no longer ending, the session can be dropped.
    EXPECT_TRUE(cut.Drop());
}

// After Detach the session reports nothing open, so Drop has nothing to drop.
TEST(UGEditSession, ADetachedEditIsNoLongerOpen) {
    CUGEditSession edit;
    edit.Open(3, 3);
    edit.Detach();
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_FALSE(edit.Drop());
}
