// The window that shows a grid control: the cell area, the two heading windows, the corner
// button and two scroll bars, each a child window that paints its part of the control
// (double-buffered, the visible cells only) and hands mouse and keys to the control's core.
// The in-place editor, the drop list and the calendar are child or pop-up windows of it. The
// parts are CUGWxPart (UGWxPart.h), the editor CUGWxEditor (UGWxEditor.h).
#pragma once

#include "platform/gridkit/core/UGCtrl.h"

#include <wx/window.h>

class wxScrollBar;
class wxTextCtrl;
class wxGenericCalendarCtrl;
class wxListBox;
class CWxCalendarDropDown;
class CWxListDropDown;
class CUGWxPart;

class CUGWxView : public wxWindow, public CUGView {
public:
    // bShown false: the window is made hidden, never shown and hidden again (among many
    // sibling windows, each show and hide costs the toolkit a pass over the siblings).
    CUGWxView(wxWindow* parent, CUGCtrl& ctrl, const wxRect& rect, wxWindowID id,
              bool bShown = true);
    ~CUGWxView() override;

    CUGCtrl* GetCtrl() const { return m_pCtrl; }
    wxWindow* GetGridWindow() const;
    wxWindow* GetTopHeadingWindow() const;
    wxWindow* GetSideHeadingWindow() const;
    wxWindow* GetCornerWindow() const;
    wxScrollBar* GetVScrollBar() const { return m_vScroll; }
    wxScrollBar* GetHScrollBar() const { return m_hScroll; }
    wxTextCtrl* GetEditor() const { return m_editor; }
    // The open calendar or drop list, for the user and for tests; null when closed.
    wxGenericCalendarCtrl* GetCalendar() const;
    wxListBox* GetDropList() const;

    // CUGView
    void OnLayout() override;
    void ShowEditor(const RECT& rect, const std::string& text, const CFont* font,
                    short alignment) override;
    void HideEditor() override;
    std::string GetEditorText() const override;
    void SetEditorText(const std::string& text) override;
    UINT TrackPopupMenu(const CMenu& menu, CWnd* part, POINT point) override;
    void ShowDropList(CUGDropListType* type, int col, long row, const RECT& cellRect,
                      const std::vector<std::string>& items, int selected) override;
    void ShowCalendar(CUGCTDateTimePicker* type, int col, long row, const RECT& cellRect,
                      DATE date) override;
    void CloseDropDowns() override;
    bool SetClipboardText(const std::string& text) override;
    void InvalidateControl(bool erase) override;
    bool ScrollCells(int dx, int dy, int lockedX, int lockedY) override;

    // A repaint of the window draws its parts again in full.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void DetachControl() override;

    // A picked date or list item (the pop-ups call these).
    void PickDate(DATE date);
    void PickListItem(const std::string& item);

private:
    void BindParts();
    void OnSize(wxSizeEvent& event);
    void PassFocusToCells();
    void OnScroll(wxScrollEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void OnEditorKillFocus(wxFocusEvent& event);
    void EndEditFromEditor(bool cancelled, UINT forwardKey);
    // A cell of the cell area in screen coordinates, and the font it is drawn with.
    wxRect CellOnScreen(const RECT& cellRect) const;
    wxFont CellFont(int col, long row) const;
    CUGWxPart* PartWindowOf(CWnd* part) const;
    void ClosePopups();

    friend class CUGWxPart;

    // The control's own window: invalidating it repaints every part.
    class ControlPeer : public CWndPeer {
    public:
        explicit ControlPeer(CUGWxView* view) : m_view(view) {}
        void Invalidate(const RECT* rect, bool erase) override;
        void Update() override;
        void SetCapture() override {}
        void ReleaseCapture() override {}
        bool HasCapture() const override { return false; }
        void SetFocus() override;
        bool HasFocus() const override;
        void SetCursor(int) override {}
        void Move(const RECT& rect, bool show) override;

    private:
        CUGWxView* m_view;
    };

    CUGCtrl* m_pCtrl;
    ControlPeer m_controlPeer{this};
    CUGWxPart* m_grid = nullptr;
    CUGWxPart* m_top = nullptr;
    CUGWxPart* m_side = nullptr;
    CUGWxPart* m_corner = nullptr;
    wxScrollBar* m_vScroll = nullptr;
    wxScrollBar* m_hScroll = nullptr;
    wxTextCtrl* m_editor = nullptr;
    bool m_bEnding = false;

    CWxCalendarDropDown* m_calendarPopup = nullptr;
    CUGCTDateTimePicker* m_picker = nullptr;
    CWxListDropDown* m_listPopup = nullptr;
    CUGDropListType* m_dropList = nullptr;
};

// A CWnd over a toolkit window, for creating a grid control as its child:
//     CUGWxParent parent(someWxWindow);
//     grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &parent, id);
class CUGWxParent : public CWnd, public CUGViewHost {
public:
    explicit CUGWxParent(wxWindow* window) : m_window(window) {}
    CUGView* CreateGridView(CUGCtrl& grid, const RECT& rect, UINT nID, DWORD dwStyle) override;
    wxWindow* GetWxWindow() const { return m_window; }

private:
    wxWindow* m_window;
};

// The toolkit window that shows a control, or null while it runs headless.
wxWindow* GetGridWxWindow(const CUGCtrl& grid);
