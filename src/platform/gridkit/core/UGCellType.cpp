/*
 * Draws grid cells and handles their clicks and keys, one type per kind of cell. The base type
 * paints background, then text, then border; derived types add a drop button, check box, arrows or
 * a sort arrow. The drop types share one sequence: SetDropped records the cell, the view shows a
 * popup, and SelectItem or PickDate call TakeChoice, which accepts one answer per drop. Every
 * change a type makes goes to OnCellTypeEvent, which can veto it, before QuickSetText and
 * RedrawCell.
 */
#include "platform/gridkit/core/UGCellType.h"

#include "platform/gridkit/core/UGCtrl.h"
#include "platform/ole/OleDateTime.h"

#include <cmath>

namespace {

constexpr int kButtonWidth = 17;
constexpr COLORREF kGridLine = RGB(212, 208, 200);
constexpr COLORREF kBorder = RGB(128, 128, 128);

// The button sits at the cell's right edge, narrowed to the cell. A cell spanning 0..100 gets
// 83..100, and a cell 10 wide is all button.
CRect ButtonRect(const RECT& cell) {
    CRect r(cell);
    int w = std::min(kButtonWidth, r.Width());
    return CRect(r.right - w, r.top, r.right, r.bottom);
}

} // namespace

// ---- Normal

void CUGCellType::DrawBackground(CDC* dc, const RECT& rect, CUGCell* cell, int selected) {
    const COLORREF color = selected ? cell->GetHBackColor() : cell->GetBackColor();
    // Most cells show the grid's own background, which the paint has laid already.
    if (!dc->HoldsPlainFill(color))
        dc->FillSolidRect(rect, color);
}

// Right alignment wins over centre, and bottom over top. With no vertical flag the text is centred
// vertically. The text is inset 3 pixels on each side, so a cell narrower than 7 shows none.
void CUGCellType::DrawCellText(CDC* dc, const RECT& rect, CUGCell* cell, int selected) {
    std::string text = cell->GetText();
    if (text.empty())
        return;
    const short align = cell->GetAlignment();
    UINT fmt = DT_SINGLELINE;
    if (align & UG_ALIGNRIGHT)
        fmt |= DT_RIGHT;
    else if (align & UG_ALIGNCENTER)
        fmt |= DT_CENTER;
    if (align & UG_ALIGNBOTTOM)
        fmt |= DT_BOTTOM;
    else if (!(align & UG_ALIGNTOP))
        fmt |= DT_VCENTER;
    CRect r(rect);
    r.DeflateRect(3, 0);
    if (r.IsRectEmpty())
        return;
    dc->DrawText(text, r, fmt, cell->GetFont(),
                 selected ? cell->GetHTextColor() : cell->GetTextColor());
}

// Three cases: an explicit border style, a heading (negative col or row) drawn raised, and the
// grid's default lines. A style without a pen uses a grey one.
void CUGCellType::DrawBorder(CDC* dc, const RECT& rect, int col, long row, CUGCell* cell) {
    const CRect r(rect);
    const short style = cell->GetBorder();
    if (style) {
        CPen fallback(PS_SOLID, 1, kBorder);
        const CPen& pen = cell->GetBorderColor() ? *cell->GetBorderColor() : fallback;
        // A plain right-and-bottom border on a data cell may be handed to the grid's
        // TakeCellLines; if it takes it, nothing is drawn here.
        if (style == (UG_BDR_RTHIN | UG_BDR_BTHIN) && pen.m_nStyle == PS_SOLID &&
            pen.m_nWidth <= 1 && col >= 0 && row >= 0 && m_ctrl && m_ctrl->m_CUGGrid &&
            m_ctrl->m_CUGGrid->TakeCellLines(dc, r, pen.m_color))
            return;
        if (style & UG_BDR_LTHIN)
            dc->DrawLine(r.left, r.top, r.left, r.bottom, pen);
        if (style & UG_BDR_TTHIN)
            dc->DrawLine(r.left, r.top, r.right, r.top, pen);
        // RECT right and bottom are exclusive, so for 0..100 the right line goes at x 99.
        if (style & UG_BDR_RTHIN)
            dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, pen);
        if (style & UG_BDR_BTHIN)
            dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, pen);
        return;
    }
    if (col < 0 || row < 0) {
        // A heading without a border style looks raised.
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        dc->DrawLine(r.left, r.top, r.right, r.top, light);
        dc->DrawLine(r.left, r.top, r.left, r.bottom, light);
        dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, dark);
        dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, dark);
        return;
    }
    // Each cell draws only its right and bottom lines, and its neighbours supply the left and top
    // ones.
    if (m_ctrl && m_ctrl->m_GI->m_defaultCellBorders) {
        if (m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->TakeCellLines(dc, r, kGridLine))
            return;
        CPen line(PS_SOLID, 1, kGridLine);
        dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, line);
        dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, line);
    }
}

void CUGCellType::DrawDropButton(CDC* dc, const RECT& rect) {
    CRect r(rect);
    if (r.IsRectEmpty())
        return;
    dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    dc->DrawLine(r.left, r.top, r.right - 1, r.top, light);
    dc->DrawLine(r.left, r.top, r.left, r.bottom - 1, light);
    dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, dark);
    dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, dark);
    // For a button at 83..100 x 0..20, the centre is (91, 10) and the downward triangle is (87,8),
    // (95,8), (91,12).
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    dc->FillPolygon(tri, 3, GetSysColor(COLOR_BTNTEXT));
}

// The order matters: the border is drawn last, so it lies over any text that reaches the edge.
void CUGCellType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                           int) {
    DrawBackground(dc, *rect, cell, selected);
    DrawCellText(dc, *rect, cell, selected);
    DrawBorder(dc, *rect, col, row, cell);
}

// false means the type did not handle the event; CUGCellPart passes this on as processed.
bool CUGCellType::OnCellClick(int, long, bool, RECT*, POINT*) {
    return false;
}
bool CUGCellType::OnCellDblClick(int, long, RECT*, POINT*) {
    return false;
}
bool CUGCellType::OnKeyDown(int, long, UINT*) {
    return false;
}
bool CUGCellType::OnCharDown(int, long, UINT*) {
    return false;
}
void CUGCellType::GetEditArea(RECT*, CUGCell*) {}
void CUGCellType::OnChangingCellWidth(int, long, int*) {}
void CUGCellType::OnChangingCellHeight(int, long, int*) {}

// ---- Drop button

CRect CUGDropButtonType::GetButtonRect(const RECT& cellRect) {
    return ButtonRect(cellRect);
}

void CUGDropButtonType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell,
                                 int selected, int current) {
    // A hidden button appears only on the current cell; elsewhere the cell is drawn plain.
    if ((cell->GetCellTypeEx() & UGCT_HIDEBUTTON) && !current) {
        CUGCellType::DrawCell(dc, rect, col, row, cell, selected, current);
        return;
    }
    CRect button = ButtonRect(*rect);
    CRect text(*rect);
    // The text stops at the button's left edge.
    text.right = button.left;
    DrawBackground(dc, *rect, cell, selected);
    DrawCellText(dc, text, cell, selected);
    DrawDropButton(dc, button);
    DrawBorder(dc, *rect, col, row, cell);
}

bool CUGDropButtonType::OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point) {
    // A release counts as handled only when its press was, and the mark is cleared either way, so
    // a release without a handled press gives false.
    if (!pressed) {
        const bool handled = m_bPressHandled;
        m_bPressHandled = false;
        return handled;
    }
    m_bPressHandled = false;
    if (!m_ctrl || col < 0 || row < 0)
        return false;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    const bool hidden = cell.GetCellTypeEx() & UGCT_HIDEBUTTON;
    // The press must land on the button strip, and a hidden button also needs the press to be on
    // the current cell.
    if ((hidden && !m_ctrl->IsPressOnCurrentCell()) || !ButtonRect(*rect).PtInRect(*point))
        return false;
    m_bPressHandled = true;
    Drop(col, row);
    return true;
}

bool CUGDropButtonType::OnKeyDown(int col, long row, UINT* vcKey) {
    if (*vcKey != VK_F4)
        return false;
    Drop(col, row);
    return true;
}

void CUGDropButtonType::SetDropped(int col, long row) {
    m_bDropped = true;
    m_nDropCol = col;
    m_nDropRow = row;
}

// Gives true at most once per drop because the mark is cleared first. It also gives false when the
// recorded column or row is no longer within the control's counts.
bool CUGDropButtonType::TakeChoice() {
    if (!m_bDropped || !m_ctrl)
        return false;
    m_bDropped = false;
    return m_nDropCol < m_ctrl->GetColumnCount() && m_nDropRow < m_ctrl->GetRowCount();
}

// ---- Drop list

bool CUGDropListType::DropList(int col, long row) {
    if (!m_ctrl)
        return false;
    CUGCell cell;
    if (m_ctrl->ReadCell(col, row, &cell) != UG_SUCCESS)
        return false;
    std::string list = cell.GetLabelText();
    // The event gets a pointer to the list text and may edit it; false vetoes the drop.
    if (!m_ctrl->OnCellTypeEvent(m_ID, col, row, UGCT_DROPLISTSTART,
                                 reinterpret_cast<LONG_PTR>(&list)))
        return false;
    m_items.clear();
    size_t start = 0;
    // Splits at "\n" and skips empty items, so "a\n\nb" gives "a" and "b", and a last item without
    // "\n" is kept.
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            m_items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    const std::string current = cell.GetText();
    int selected = -1;
    // The last item equal to the cell's text is selected; -1 means none.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == current)
            selected = static_cast<int>(i);
    // The cell is marked as dropped even without a view, and the call still reports true.
    SetDropped(col, row);
    if (CUGView* view = m_ctrl->GetView()) {
        CRect rect;
        m_ctrl->GetCellRect(col, row, &rect);
        view->ShowDropList(this, col, row, rect, m_items, selected);
    }
    return true;
}

void CUGDropListType::SelectItem(const std::string& item) {
    if (!TakeChoice())
        return;
    const int col = GetDropCol();
    const long row = GetDropRow();
    std::string text = item;
    // The handler can change the chosen text through the pointer, or veto with false.
    if (m_ctrl->OnCellTypeEvent(m_ID, col, row, UGCT_DROPLISTSELECT,
                                reinterpret_cast<LONG_PTR>(&text))) {
        m_ctrl->QuickSetText(col, row, text);
        m_ctrl->RedrawCell(col, row);
    }
}

// ---- Check box

CRect CUGCheckBoxType::GetBoxRect(const RECT& cellRect, long style) {
    const CRect r(cellRect);
    // The box is 13 pixels or less, vertically centred. For a cell 0..100 x 0..20: (3,3,16,16) at
    // the left, or left 43 when centred.
    const int size = std::min({13, r.Width(), r.Height()});
    int left = (style & UGCT_CHECKBOXCENTER) ? r.left + (r.Width() - size) / 2 : r.left + 3;
    int top = r.top + (r.Height() - size) / 2;
    return CRect(left, top, left + size, top + size);
}

void CUGCheckBoxType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                               int) {
    DrawBackground(dc, *rect, cell, selected);
    const long style = cell->GetCellTypeEx();
    CRect box = GetBoxRect(*rect, style);
    if (!box.IsRectEmpty()) {
        dc->FillSolidRect(box, GetSysColor(COLOR_WINDOW));
        dc->FrameRect(box, CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        // Any nonzero number counts as checked. In box (3,3,16,16) the check mark runs
        // (6,9)-(8,12)-(14,5); otherwise a cross is drawn.
        if (cell->GetNumber() != 0.0) {
            CPen mark(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
            if (style & UGCT_CHECKBOXCHECKMARK) {
                dc->DrawLine(box.left + 3, box.top + 6, box.left + 5, box.top + 9, mark);
                dc->DrawLine(box.left + 5, box.top + 9, box.right - 2, box.top + 2, mark);
            } else {
                CPen thin(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
                dc->DrawLine(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3, thin);
                dc->DrawLine(box.right - 4, box.top + 3, box.left + 2, box.bottom - 3, thin);
            }
        }
    }
    DrawBorder(dc, *rect, col, row, cell);
}

void CUGCheckBoxType::Toggle(int col, long row) {
    if (!m_ctrl)
        return;
    CUGCell cell;
    if (m_ctrl->ReadCell(col, row, &cell) != UG_SUCCESS || cell.GetReadOnly())
        return;
    // The new state is the opposite of the current one; it is written as "1" or "0" text, which
    // GetNumber parses back.
    const long state = cell.GetNumber() != 0.0 ? 0 : 1;
    if (m_ctrl->OnCellTypeEvent(m_ID, col, row, UGCT_CHECKBOXSET, state)) {
        m_ctrl->QuickSetText(col, row, state ? "1" : "0");
        m_ctrl->RedrawCell(col, row);
    }
}

bool CUGCheckBoxType::OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point) {
    if (!pressed || col < 0 || row < 0 || !m_ctrl)
        return false;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    // Only a press inside the box toggles it; a press elsewhere in the cell is left to the
    // control.
    if (!GetBoxRect(*rect, cell.GetCellTypeEx()).PtInRect(*point))
        return false;
    Toggle(col, row);
    return true;
}

bool CUGCheckBoxType::OnKeyDown(int col, long row, UINT* vcKey) {
    if (*vcKey != VK_SPACE)
        return false;
    Toggle(col, row);
    return true;
}

// ---- Arrows

void CUGArrowType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                            int) {
    DrawBackground(dc, *rect, cell, selected);
    const CRect r(*rect);
    // The low two bits pick the arrow. h = min(8, height/2), so a 20-high cell gives a right arrow
    // (cx-4,cy-8), (cx-4,cy+8), (cx+4,cy). A double arrow draws two of them, centred at cx-4 and
    // cx+4.
    const long style = cell->GetCellTypeEx() & 3;
    const bool left = style == UGCT_ARROWLEFT || style == UGCT_ARROWDLEFT;
    const bool twice = style == UGCT_ARROWDRIGHT || style == UGCT_ARROWDLEFT;
    const int h = std::min(8, r.Height() / 2), cy = (r.top + r.bottom) / 2;
    const COLORREF color = selected ? cell->GetHTextColor() : cell->GetTextColor();
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        int cx = (r.left + r.right) / 2 + (twice ? (i == 0 ? -h / 2 : h / 2) : 0);
        POINT tri[3];
        if (left)
            tri[0] = {cx + h / 2, cy - h}, tri[1] = {cx + h / 2, cy + h}, tri[2] = {cx - h / 2, cy};
        else
            tri[0] = {cx - h / 2, cy - h}, tri[1] = {cx - h / 2, cy + h}, tri[2] = {cx + h / 2, cy};
        dc->FillPolygon(tri, 3, color);
    }
    DrawBorder(dc, *rect, col, row, cell);
}

// ---- Sort arrow

void CUGSortArrowType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                                int) {
    const long style = cell->GetCellTypeEx();
    // Up wins when both bits are set.
    const bool up = style & UGCT_SORTARROWUP;
    const bool down = !up && (style & UGCT_SORTARROWDOWN);
    DrawBackground(dc, *rect, cell, selected);
    CRect text(*rect);
    // 12 pixels on the right are kept free for the arrow, which is centred 10 pixels from the
    // edge.
    if (up || down)
        text.right -= 12;
    DrawCellText(dc, text, cell, selected);
    if (up || down) {
        const CRect r(*rect);
        const int cx = r.right - 10, cy = (r.top + r.bottom) / 2;
        POINT tri[3];
        if (up)
            tri[0] = {cx - 4, cy + 2}, tri[1] = {cx + 5, cy + 2}, tri[2] = {cx, cy - 3};
        else
            tri[0] = {cx - 4, cy - 2}, tri[1] = {cx + 5, cy - 2}, tri[2] = {cx, cy + 3};
        dc->FillPolygon(tri, 3, GetSysColor(COLOR_3DDKSHADOW));
    }
    DrawBorder(dc, *rect, col, row, cell);
}

// ---- Date picker

void CUGCTDateTimePicker::GetEditArea(RECT* rect, CUGCell*) {
    // The editor stops at the button's left edge.
    rect->right = ButtonRect(*rect).left;
}

DATE CUGCTDateTimePicker::GetCellDate(int col, long row) {
    CUGCell cell;
    if (m_ctrl && m_ctrl->ReadCell(col, row, &cell) == UG_SUCCESS) {
        double number;
        // A time cell's nonzero number is used first, then its text parsed as a date; otherwise
        // today with the time of day floored away.
        if (cell.GetDataType() == UGCELLDATA_TIME && cell.IsPropertySet(UGCELL_NUMBER_SET) &&
            cell.GetNumber(&number) == UG_SUCCESS && number != 0.0)
            return number;
        COleDateTime parsed;
        std::string text = cell.GetText();
        if (!text.empty() && parsed.ParseDateTime(text.c_str()))
            return parsed.m_dt;
    }
    return std::floor(COleDateTime::GetCurrentTime().m_dt);
}

bool CUGCTDateTimePicker::DropCalendar(int col, long row) {
    // Unlike the drop list, the cell is range-checked before it is marked as dropped.
    if (!m_ctrl || col < 0 || row < 0 || col >= m_ctrl->GetColumnCount() ||
        row >= m_ctrl->GetRowCount())
        return false;
    SetDropped(col, row);
    if (CUGView* view = m_ctrl->GetView()) {
        CRect rect;
        m_ctrl->GetCellRect(col, row, &rect);
        view->ShowCalendar(this, col, row, rect, GetCellDate(col, row));
    }
    return true;
}

void CUGCTDateTimePicker::PickDate(DATE date) {
    if (!TakeChoice())
        return;
    const int col = GetDropCol();
    const long row = GetDropRow();
    UGDateTimePickerNotify notify;
    notify.m_date = date;
    // The handler receives the date and its default text and may change the text, or veto with
    // false.
    notify.m_strText = COleDateTime(date).Format(0, LANG_USER_DEFAULT);
    if (m_ctrl->OnCellTypeEvent(m_ID, col, row, UGCT_DATETIMEPICKED,
                                reinterpret_cast<LONG_PTR>(&notify))) {
        m_ctrl->QuickSetText(col, row, notify.m_strText);
        m_ctrl->RedrawCell(col, row);
    }
}
