// Cell types: how a cell is drawn and how it answers clicks and keys. The control keeps the
// built-in types (0 normal, 1 drop list, 2 check box, 3 arrows); a program registers its own
// with CUGCtrl::AddCellType, which does not take ownership.
#pragma once

#include "platform/gridkit/core/UGCell.h"
#include "platform/ole/OleTypes.h"

#include <string>
#include <vector>

class CUGCtrl;

class CUGCellType {
public:
    CUGCellType() = default;
    CUGCellType(const CUGCellType&) = delete;
    CUGCellType& operator=(const CUGCellType&) = delete;
    virtual ~CUGCellType() = default;

    virtual LPCTSTR GetName() const { return "Normal"; }
    // Background, text and borders by the cell's properties; a selected cell takes its
    // selected colours.
    virtual void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                          int current);
    // A press (pressed true) or release on the cell; true when the type handled it.
    virtual bool OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point);
    virtual bool OnCellDblClick(int col, long row, RECT* rect, POINT* point);
    // Keys on the current cell, before the kit moves; true when handled.
    virtual bool OnKeyDown(int col, long row, UINT* vcKey);
    virtual bool OnCharDown(int col, long row, UINT* vcKey);
    // Whether the cell's text can be edited in place, and over which part of the cell.
    virtual bool CanTextEdit() const { return true; }
    virtual void GetEditArea(RECT* rect, CUGCell* cell);
    // A new width or height for a column or row that holds the cell, offered while the user
    // sizes it; the type may change it.
    virtual void OnChangingCellWidth(int col, long row, int* width);
    virtual void OnChangingCellHeight(int col, long row, int* height);

    int GetID() const { return m_ID; }
    CUGCtrl* GetCtrl() const { return m_ctrl; }

    // Set by CUGCtrl::AddCellType.
    CUGCtrl* m_ctrl = nullptr;
    int m_ID = -1;

protected:
    void DrawBackground(CDC* dc, const RECT& rect, CUGCell* cell, int selected);
    void DrawCellText(CDC* dc, const RECT& rect, CUGCell* cell, int selected);
    void DrawBorder(CDC* dc, const RECT& rect, int col, long row, CUGCell* cell);
    // A push button face with a small triangle pointing down.
    void DrawDropButton(CDC* dc, const RECT& rect);
};

// What the types with a drop button at the right end of the cell share (drop list, date
// picker). With style UGCT_HIDEBUTTON the button shows, and works, on the current cell only.
// A press in the working button, or F4 on the current cell, drops the type's pop-up; the
// press answers true, and so does the release after it.
class CUGDropButtonType : public CUGCellType {
public:
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;
    bool OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point) override;
    bool OnKeyDown(int col, long row, UINT* vcKey) override;

    bool IsDropped() const { return m_bDropped; }
    int GetDropCol() const { return m_nDropCol; }
    long GetDropRow() const { return m_nDropRow; }
    static CRect GetButtonRect(const RECT& cellRect);

protected:
    // Opens the pop-up for the cell (through the control's view); true when it opened.
    virtual bool Drop(int col, long row) = 0;
    // The pop-up is open for the cell (headless it stays open until a choice or a close).
    void SetDropped(int col, long row);
    void CloseDrop() { m_bDropped = false; }
    // A choice was made in the pop-up: it closes; true when it was open and its cell is still
    // in the grid, so that the choice can go to the cell at GetDropCol, GetDropRow.
    bool TakeChoice();

private:
    bool m_bDropped = false;
    // The press's answer, kept for the release.
    bool m_bPressHandled = false;
    int m_nDropCol = -1;
    long m_nDropRow = -1;
};

// Shows the cell's text with a drop button; the button opens a list of the items in the
// cell's label text (each ended by "\n"). The chosen item becomes the cell's text.
class CUGDropListType : public CUGDropButtonType {
public:
    LPCTSTR GetName() const override { return "Drop List"; }
    bool CanTextEdit() const override { return false; }

    // Opens the list for the cell (the window shows it; headless it stays open until an
    // item is chosen or it is closed).
    bool DropList(int col, long row);
    const std::vector<std::string>& GetItems() const { return m_items; }
    // An item was chosen: the grid hears of it and, when it agrees, the cell takes the text.
    void SelectItem(const std::string& item);
    void CloseList() { CloseDrop(); }

protected:
    bool Drop(int col, long row) override { return DropList(col, row); }

private:
    std::vector<std::string> m_items;
};

// A box ticked when the cell's value is not 0. A press in the box (or Space on the current
// cell) toggles it.
class CUGCheckBoxType : public CUGCellType {
public:
    LPCTSTR GetName() const override { return "Check Box"; }
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;
    bool OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point) override;
    bool OnKeyDown(int col, long row, UINT* vcKey) override;
    bool CanTextEdit() const override { return false; }
    static CRect GetBoxRect(const RECT& cellRect, long style);

private:
    void Toggle(int col, long row);
};

// A filled triangle (style UGCT_ARROWRIGHT, LEFT, DRIGHT, DLEFT).
class CUGArrowType : public CUGCellType {
public:
    LPCTSTR GetName() const override { return "Arrow"; }
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;
    bool CanTextEdit() const override { return false; }
};

// A heading cell with a sort arrow at its right: pointing up for style UGCT_SORTARROWUP (32),
// down for UGCT_SORTARROWDOWN (16), none for other styles.
class CUGSortArrowType : public CUGCellType {
public:
    LPCTSTR GetName() const override { return "Sort Arrow"; }
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;
};

// The parameter of UGCT_DATETIMEPICKED: the picked date and the text the cell will take.
struct UGDateTimePickerNotify {
    DATE m_date = 0.0;
    std::string m_strText;
};

// A date cell with a drop button at its right end that opens a calendar. With style
// UGCT_HIDEBUTTON the button shows, and works, on the current cell only.
class CUGCTDateTimePicker : public CUGDropButtonType {
public:
    LPCTSTR GetName() const override { return "Date Time Picker"; }
    void GetEditArea(RECT* rect, CUGCell* cell) override;

    bool DropCalendar(int col, long row);
    // The date the calendar opens on: the cell's date, else its text read as a date, else
    // today.
    DATE GetCellDate(int col, long row);
    // A date was picked: the grid hears of it (UGCT_DATETIMEPICKED) and, when it agrees, the
    // cell takes the notification's text.
    void PickDate(DATE date);
    void CloseCalendar() { CloseDrop(); }

protected:
    bool Drop(int col, long row) override { return DropCalendar(col, row); }
};
