/*
 * Builds and runs the toolkit window for a grid control: four part windows, two scroll bars and a
 * hidden editor are created in the constructor and bound to the control's core parts. The core
 * drives the window through the CUGView calls. OnLayout places the children from the control's
 * rectangles and sets the scroll bars, ScrollCells moves drawn pixels, and the drop-down calls
 * open pop-ups whose picks come back through PickDate and PickListItem. Scroll bar events go the
 * other way and set the control's top row or left column. m_pCtrl is the shared link; it is
 * cleared on detach or destruction, and many methods return early once it is null.
 */
#include "platform/gridkit/wx/UGWxView.h"

#include "platform/gdi/wx/WxDC.h"
#include "platform/gdi/wx/WxDropDowns.h"
#include "platform/gridkit/wx/UGWxEditor.h"
#include "platform/gridkit/wx/UGWxPart.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

// ---- The control's window

CUGWxView::CUGWxView(wxWindow* parent, CUGCtrl& ctrl, const wxRect& rect, wxWindowID id,
                     bool bShown)
    : m_pCtrl(&ctrl) {
    // Set before Create, as the toolkit asks; the paint handler below clears the whole client area
    // itself through a buffered DC, so no separate erase happens first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!bShown)
        Hide();
    Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxCLIP_CHILDREN);
    // The parts need this window to exist as their parent, so they follow Create; each starts with
    // no core part until BindParts attaches one.
    m_grid = new CUGWxPart(this, CUGWxPart::Grid);
    m_top = new CUGWxPart(this, CUGWxPart::TopHeading);
    m_side = new CUGWxPart(this, CUGWxPart::SideHeading);
    m_corner = new CUGWxPart(this, CUGWxPart::Corner);
    m_vScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_hScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    // The editor is a child of the cell area, so the rectangles it is later shown at are in cell
    // area coordinates.
    m_editor = new CUGWxEditor(m_grid);
    m_editor->Hide();
    m_editor->Bind(wxEVT_KEY_DOWN, &CUGWxView::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &CUGWxView::OnEditorKillFocus, this);
    // Every kind of scroll event goes to the same handler, which reads only the new position, so
    // line, page and thumb moves all end in the same row or column change.
    for (wxScrollBar* bar : {m_vScroll, m_hScroll})
        for (const auto& type :
             {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_LINEUP,
              wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP,
              wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_CHANGED})
            bar->Bind(type, &CUGWxView::OnScroll, this);
    Bind(wxEVT_SIZE, &CUGWxView::OnSize, this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // Only the gaps between the parts; white as the grids want their empty areas.
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    });
    // The keyboard belongs to the cell area whenever the control gets it.
    // It may get it before its parts are laid out and shown: then once they are.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { PassFocusToCells(); });
    // From here the control's own invalidation, focus and move requests come to this window
    // through m_controlPeer.
    ctrl.SetPeer(&m_controlPeer);
    BindParts();
    // The control gets the toolkit's scroll bar thickness first and then the current client size,
    // from which its part and scroll bar rectangles follow.
    ctrl.SetScrollBarSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                          wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    wxSize size = GetClientSize();
    ctrl.SetViewSize(size.x, size.y);
}

CUGWxView::~CUGWxView() {
    // m_pCtrl is cleared before the control is told, so nothing this window does while the control
    // detaches reaches the control again.
    if (m_pCtrl) {
        CUGCtrl* ctrl = m_pCtrl;
        m_pCtrl = nullptr;
        ctrl->DetachView();
    }
}

// Called on each layout as well as at construction, since Attach allows the control to have
// replaced a part since the last call.
void CUGWxView::BindParts() {
    if (!m_pCtrl)
        return;
    m_grid->Attach(m_pCtrl->m_CUGGrid);
    m_top->Attach(m_pCtrl->m_CUGTopHdg);
    m_side->Attach(m_pCtrl->m_CUGSideHdg);
    m_corner->Attach(m_pCtrl->m_CUGCnrBtn);
}

wxWindow* CUGWxView::GetGridWindow() const {
    return m_grid;
}
wxWindow* CUGWxView::GetTopHeadingWindow() const {
    return m_top;
}
wxWindow* CUGWxView::GetSideHeadingWindow() const {
    return m_side;
}
wxWindow* CUGWxView::GetCornerWindow() const {
    return m_corner;
}

wxGenericCalendarCtrl* CUGWxView::GetCalendar() const {
    return m_calendarPopup ? m_calendarPopup->GetCalendar() : nullptr;
}

wxListBox* CUGWxView::GetDropList() const {
    return m_listPopup ? m_listPopup->GetList() : nullptr;
}

// Skip keeps the default size handling; the control is then given the new client size.
void CUGWxView::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_pCtrl) {
        wxSize size = GetClientSize();
        m_pCtrl->SetViewSize(size.x, size.y);
    }
}

// When the cell area is still hidden, the focus is handed over after pending events, and only if
// the view still has it and the cells are shown by then; otherwise the cells never take it from
// this call.
void CUGWxView::PassFocusToCells() {
    if (m_grid->IsShown())
        m_grid->SetFocus();
    else
        CallAfter([this] {
            if (wxWindow::FindFocus() == this && m_grid->IsShown())
                m_grid->SetFocus();
        });
}

void CUGWxView::OnLayout() {
    if (!m_pCtrl)
        return;
    BindParts();
    // An empty rectangle hides the child without resizing it, so a part or bar the control does
    // not use keeps its last size while hidden.
    auto place = [](wxWindow* w, const CRect& r) {
        bool show = !r.IsRectEmpty();
        if (show)
            w->SetSize(r.left, r.top, r.Width(), r.Height());
        w->Show(show);
    };
    place(m_grid, m_pCtrl->GetGridRect());
    place(m_top, m_pCtrl->GetTopHeadingRect());
    place(m_side, m_pCtrl->GetSideHeadingRect());
    place(m_corner, m_pCtrl->GetCornerRect());
    place(m_vScroll, m_pCtrl->GetVScrollRect());
    place(m_hScroll, m_pCtrl->GetHScrollRect());
    // The cells may have just been shown, so focus that landed on the view itself is passed on
    // now.
    if (wxWindow::FindFocus() == this)
        PassFocusToCells();
    const CUGGridInfo& gi = *m_pCtrl->m_GI;
    // The range counts the scrollable rows only and the thumb the rows on screen, at least one.
    // For example 100 rows with 1 locked, top row 10 and bottom row 30 give range 99, thumb 20 and
    // position 9.
    if (m_vScroll->IsShown()) {
        int range = static_cast<int>(gi.m_numberRows - gi.m_numLockRows);
        int thumb = static_cast<int>(
            std::max(1L, std::min<long>(m_pCtrl->GetBottomRow(), gi.m_numberRows) - gi.m_topRow));
        m_vScroll->SetScrollbar(static_cast<int>(gi.m_topRow - gi.m_numLockRows), thumb, range,
                                thumb);
    }
    if (m_hScroll->IsShown()) {
        int range = gi.m_numberCols - gi.m_numLockCols;
        int thumb =
            std::max(1, std::min(m_pCtrl->GetRightColumn(), gi.m_numberCols) - gi.m_leftCol);
        m_hScroll->SetScrollbar(gi.m_leftCol - gi.m_numLockCols, thumb, range, thumb);
    }
}

// The bar position counts from the first unlocked row or column, so the locked count is added
// back: position 9 with 1 locked row sets top row 10.
void CUGWxView::OnScroll(wxScrollEvent& event) {
    if (!m_pCtrl)
        return;
    const CUGGridInfo& gi = *m_pCtrl->m_GI;
    const bool vertical = event.GetEventObject() == m_vScroll;
    const bool track = event.GetEventType() == wxEVT_SCROLL_THUMBTRACK;
    // A scroll mode of 0 ignores dragging of the thumb; the later release or changed event still
    // moves the cells.
    if (track && (vertical ? gi.m_vScrollMode : gi.m_hScrollMode) == 0)
        return; // the cells move when the thumb is released
    if (vertical)
        m_pCtrl->SetTopRow(gi.m_numLockRows + event.GetPosition());
    else
        m_pCtrl->SetLeftColumn(gi.m_numLockCols + event.GetPosition());
}

// ---- Menu, drop-downs, clipboard

CUGWxPart* CUGWxView::PartWindowOf(CWnd* part) const {
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        if (w->GetPart() == part)
            return w;
    return m_grid;
}

// Rebuilds the core menu as a toolkit menu, item by item, and shows it over the window of the part
// that asked. A dismissed menu returns wxID_NONE, which is mapped to 0.
UINT CUGWxView::TrackPopupMenu(const CMenu& menu, CWnd* part, POINT point) {
    wxMenu m;
    for (const CMenu::Item& item : menu.GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            m.AppendSeparator();
            continue;
        }
        wxMenuItem* mi =
            (item.nFlags & MF_CHECKED)
                ? m.AppendCheckItem(static_cast<int>(item.nID), wxString::FromUTF8(item.text))
                : m.Append(static_cast<int>(item.nID), wxString::FromUTF8(item.text));
        if (item.nFlags & MF_CHECKED)
            mi->Check(true);
        if (item.nFlags & MF_GRAYED)
            mi->Enable(false);
    }
    int id = PartWindowOf(part)->GetPopupMenuSelectionFromUser(m, wxPoint(point.x, point.y));
    return id == wxID_NONE ? 0 : static_cast<UINT>(id);
}

// The cell rectangle is taken in cell area client coordinates and moved to screen coordinates,
// with its size kept.
wxRect CUGWxView::CellOnScreen(const RECT& cellRect) const {
    return wxRect(m_grid->ClientToScreen(wxPoint(cellRect.left, cellRect.top)),
                  wxSize(cellRect.right - cellRect.left, cellRect.bottom - cellRect.top));
}

// The cell's own font is used only when the cell reads successfully and has one; otherwise the
// cell area's font.
wxFont CUGWxView::CellFont(int col, long row) const {
    CUGCell cell;
    if (m_pCtrl && m_pCtrl->ReadCell(col, row, &cell) == UG_SUCCESS && cell.GetFont())
        return CWxDC::ToFont(*cell.GetFont());
    return m_grid->GetFont();
}

// Closes the pop-up windows only; the cell types are not told, which CloseDropDowns does before
// calling this.
void CUGWxView::ClosePopups() {
    if (m_calendarPopup) {
        m_calendarPopup->Dismiss();
        m_calendarPopup->Destroy();
        m_calendarPopup = nullptr;
    }
    if (m_listPopup) {
        m_listPopup->Dismiss();
        m_listPopup->Destroy();
        m_listPopup = nullptr;
    }
}

// Any open drop-down is closed first, so at most one pop-up is open. The list is as wide as the
// cell, and the pick callback captures its own copy of items, so the index it gets is looked up in
// that copy.
void CUGWxView::ShowDropList(CUGDropListType* type, int col, long row, const RECT& cellRect,
                             const std::vector<std::string>& items, int selected) {
    CloseDropDowns();
    m_dropList = type;
    m_listPopup = new CWxListDropDown(
        this, items, selected, cellRect.right - cellRect.left, CellFont(col, row),
        [this, items](int index) { PickListItem(items[static_cast<size_t>(index)]); },
        [this] { CloseDropDowns(); });
    m_listPopup->ShowBelow(CellOnScreen(cellRect));
}

void CUGWxView::ShowCalendar(CUGCTDateTimePicker* type, int col, long row, const RECT& cellRect,
                             DATE date) {
    CloseDropDowns();
    m_picker = type;
    m_calendarPopup = new CWxCalendarDropDown(
        this, date, CellFont(col, row), [this](DATE day) { PickDate(day); },
        [this] { CloseDropDowns(); });
    m_calendarPopup->ShowBelow(CellOnScreen(cellRect));
}

// The picker is taken and cleared before the pop-up is closed, so a close callback reached while
// closing finds no picker to tell; the date is then handed to it and focus goes back to the cells.
void CUGWxView::PickDate(DATE date) {
    CUGCTDateTimePicker* picker = m_picker;
    m_picker = nullptr;
    ClosePopups();
    if (picker && m_pCtrl)
        picker->PickDate(date);
    m_grid->SetFocus();
}

// Same order as PickDate: the list type is taken and cleared, the pop-up closed, then the item is
// handed over.
void CUGWxView::PickListItem(const std::string& item) {
    CUGDropListType* list = m_dropList;
    m_dropList = nullptr;
    ClosePopups();
    if (list && m_pCtrl)
        list->SelectItem(item);
    m_grid->SetFocus();
}

// The cell types are told to close before the pointers are cleared and the pop-ups destroyed.
void CUGWxView::CloseDropDowns() {
    if (m_picker)
        m_picker->CloseCalendar();
    if (m_dropList)
        m_dropList->CloseList();
    m_picker = nullptr;
    m_dropList = nullptr;
    ClosePopups();
}

// Returns false when the clipboard cannot be opened or the data is refused; the clipboard is
// closed in both open cases.
bool CUGWxView::SetClipboardText(const std::string& text) {
    if (!wxTheClipboard->Open())
        return false;
    bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    // The desktop's clipboard manager takes a copy now, so the text outlives the program.
    if (ok)
        wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return ok;
}

// Returns false when nothing was moved, leaving the caller to draw the cells some other way.
// Locked rows and columns, lockedY and lockedX pixels from the top left, are left out of the moved
// area: with lockedY 20 in a 300 pixel high cell area, rows 20 to 300 move.
bool CUGWxView::ScrollCells(int dx, int dy, int lockedX, int lockedY) {
    // An open editor or drop-down sits over the cells: they are drawn again around it.
    if (!m_pCtrl || m_editor->IsShown() || m_calendarPopup || m_listPopup)
        return false;
    const wxSize grid = m_grid->GetClientSize();
    if (!m_grid->MovePixels(wxRect(lockedX, lockedY, grid.x - lockedX, grid.y - lockedY), dx, dy))
        return false;
    // A vertical move shifts the side heading's rows, any other the top heading's columns; a
    // heading that cannot move its pixels is repainted whole.
    CUGWxPart* heading = dy ? m_side : m_top;
    const wxSize size = heading->GetClientSize();
    const wxRect area = dy ? wxRect(0, lockedY, size.x, size.y - lockedY)
                           : wxRect(lockedX, 0, size.x - lockedX, size.y);
    if (heading->IsShown() && !heading->MovePixels(area, dx, dy))
        heading->Refresh(false);
    return true;
}

// The rectangle is in view coordinates and is shifted by each part's position into that part's own
// coordinates.
void CUGWxView::Refresh(bool eraseBackground, const wxRect* rect) {
    wxWindow::Refresh(eraseBackground, rect);
    // The parts draw all of it again, none of it taken from their buffers.
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        if (w) {
            if (rect) {
                wxRect r = *rect;
                r.Offset(-w->GetPosition());
                w->Refresh(eraseBackground, &r);
            } else {
                w->Refresh(eraseBackground);
            }
        }
}

// The erase flag is not used: every part is repainted without erasing.
void CUGWxView::InvalidateControl(bool) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_grid), static_cast<wxWindow*>(m_top),
                        static_cast<wxWindow*>(m_side), static_cast<wxWindow*>(m_corner)})
        w->Refresh(false);
}

// The pointers are cleared before CloseDropDowns so that it only destroys the pop-ups. The window
// destroys itself last, after the parts have let go of their core parts.
void CUGWxView::DetachControl() {
    // The control is going away: no event may reach it from here on. Its cell types may
    // already be gone (the grid deletes its own before the control), so they are not told.
    m_picker = nullptr;
    m_dropList = nullptr;
    CloseDropDowns();
    m_pCtrl = nullptr;
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        w->Attach(nullptr);
    m_editor->Hide();
    Destroy();
}

// The rectangle is ignored; every part is repainted.
void CUGWxView::ControlPeer::Invalidate(const RECT*, bool erase) {
    m_view->InvalidateControl(erase);
}

void CUGWxView::ControlPeer::Update() {
    for (wxWindow* w : m_view->GetChildren())
        w->Update();
}

void CUGWxView::ControlPeer::SetFocus() {
    m_view->m_grid->SetFocus();
}

// True for the view or any of its direct children; the editor is a child of the cell area, not of
// the view, so focus in it does not count here.
bool CUGWxView::ControlPeer::HasFocus() const {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == m_view || focus->GetParent() == m_view);
}

void CUGWxView::ControlPeer::Move(const RECT& rect, bool show) {
    m_view->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_view->Show(show);
}

// Returns null when there is no toolkit window to be the parent; the view is shown only when the
// style has WS_VISIBLE.
CUGView* CUGWxParent::CreateGridView(CUGCtrl& grid, const RECT& rect, UINT nID, DWORD dwStyle) {
    if (!m_window)
        return nullptr;
    auto* view = new CUGWxView(
        m_window, grid, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        static_cast<wxWindowID>(nID), (dwStyle & WS_VISIBLE) != 0);
    return view;
}

wxWindow* GetGridWxWindow(const CUGCtrl& grid) {
    // dynamic_cast yields null both when the control has no view and when its view is not a
    // toolkit view.
    return dynamic_cast<CUGWxView*>(grid.GetView());
}
