// A property list: group lines and value lines in two columns (name, value), one current
// line, one in-place edit at a time. The list owns every line added to it.
//
// The list keeps its own layout (line rectangles, scroll position) and draws itself into a
// CDC, so that it runs and can be checked without a display. A window layer attaches a peer
// that shows it on screen, feeds it mouse and keys, and shows the in-place editor and the
// drop-downs.
//
// BCGPPropList.cpp holds the lines, the current line and the edit; BCGPPropListLayout.cpp the
// layout, scrolling, hit-testing and drawing; BCGPPropListInput.cpp the mouse and the keys.
#pragma once

#include "platform/dockkit/core/BCGPProp.h"

#include <functional>
#include <string>
#include <vector>

class CBCGPPropList;

// What the list asks of the window that shows it.
class CBCGPPropListPeer {
public:
    virtual ~CBCGPPropListPeer() = default;
    // Null: the whole list.
    virtual void InvalidateRect(const RECT* pRect) = 0;
    // Line rectangles or the scroll position changed.
    virtual void OnLayout() = 0;
    // The window's rectangle in its parent's client coordinates.
    virtual void MoveWindow(const RECT& rect, bool bShow) = 0;
    virtual void FocusWindow() = 0;
    // An in-place edit opened or closed; the editor follows the line's value rectangle.
    virtual void OnEditStarted(CBCGPProp* pProp) = 0;
    virtual void OnEditEnded(CBCGPProp* pProp) = 0;
    // The edit's text was changed by the list (a typed first character, a pick).
    virtual void OnEditTextChanged(CBCGPProp* pProp) = 0;
    // Open the pick list or the calendar of the line being edited.
    virtual void ShowDropDown(CBCGPProp* pProp) = 0;
    virtual void OnPropertyChanged(CBCGPProp* pProp) = 0;
    // The list is going away; the window stays without it.
    virtual void DetachList() = 0;
};

// A parent window as the list sees it. A window layer's parent makes the window that shows
// the list; this plain one makes none, and the list runs headless.
class CBCGPWndHost {
public:
    virtual ~CBCGPWndHost() = default;
    virtual CBCGPPropListPeer* CreatePropListPeer(CBCGPPropList& list, const RECT& rect, UINT nID,
                                                  DWORD dwStyle);
};

class CBCGPPropList {
public:
    enum ClickArea { ClickNone, ClickExpandBox, ClickName, ClickValue, ClickButton };

    CBCGPPropList();
    virtual ~CBCGPPropList();
    CBCGPPropList(const CBCGPPropList&) = delete;
    CBCGPPropList& operator=(const CBCGPPropList&) = delete;

    // ---- Window
    bool Create(DWORD dwStyle, const RECT& rect, CBCGPWndHost* pParentWnd, UINT nID);
    bool IsWindowCreated() const { return m_bCreated; }
    UINT GetDlgCtrlID() const { return m_nID; }
    // Rectangles in the parent's client coordinates. The window's own size events give the
    // client size (less its scroll bar), which the lines are laid out in.
    void MoveWindow(const RECT& rect, bool bRepaint = true);
    void SetWindowPos(const void* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    CRect GetWindowRect() const { return m_rectWnd; }
    void GetClientRect(RECT* pRect) const;
    void RedrawWindow();
    void SetFocus();
    bool HasFocus() const { return m_bFocused; }

    // ---- Lines
    // Takes ownership; the index, or -1 (and nothing owned) for null or a line that already
    // belongs somewhere.
    int AddProperty(CBCGPProp* pProp, bool bRedraw = true, bool bAdjustLayout = true);
    int GetPropertyCount() const { return static_cast<int>(m_lstProps.size()); }
    CBCGPProp* GetProperty(int nIndex) const;
    // Deletes a line added to the list (with its sub items) and nulls pProp.
    bool DeleteProperty(CBCGPProp*& pProp, bool bRedraw = true, bool bAdjustLayout = true);
    void RemoveAll();
    CBCGPProp* FindItemByData(DWORD_PTR dwData, bool bSearchSubItems = true) const;
    void ExpandAll(bool bExpand = true);

    // ---- Current line and edit
    CBCGPProp* GetCurSel() const { return m_pSel; }
    // Ends an edit of another line first; when that edit refuses to end, nothing changes.
    bool SetCurSel(CBCGPProp* pProp, bool bRedraw = true);
    // Starts an in-place edit of the line (making it current): false when the line or the
    // edit in progress refuses.
    bool EditItem(CBCGPProp* pProp, LPPOINT lptClick = nullptr);
    // Ends the edit in progress: with bUpdateData the edited text becomes the value (false,
    // and the edit stays open, when it is refused); without, the edit is dropped.
    bool EndEditItem(bool bUpdateData = true);
    CBCGPProp* GetEditedItem() const { return m_pEdit; }
    void EnsureVisible(CBCGPProp* pProp, bool bExpandParents = false);

    // ---- Look
    void EnableHeaderCtrl(bool bEnable = true, const std::string& strLeftColumn = "Property",
                          const std::string& strRightColumn = "Value");
    bool IsHeaderCtrl() const { return m_bHeaderCtrl; }
    const std::string& GetHeaderText(int nColumn) const { return m_strHeader[nColumn ? 1 : 0]; }
    void SetVSDotNetLook(bool bSet = true);
    bool IsVSDotNetLook() const { return m_bVSDotNetLook; }
    // The list's font; values of changed lines and group captions use its bold form.
    void SetFont(const CFont& font);
    const CFont& GetFont() const { return m_font; }
    const CFont& GetBoldFont() const { return m_fontBold; }
    void SetRowHeight(int nHeight);
    int GetRowHeight() const { return m_nRowHeight; }
    // -1: half the list's width.
    void SetLeftColumnWidth(int nWidth);
    int GetLeftColumnWidth() const;

    // ---- Layout and scrolling
    void AdjustLayout();
    // Lines with a place in the list (their ancestors expanded), top to bottom.
    const std::vector<CBCGPProp*>& GetVisibleItems() const { return m_lstVisible; }
    int GetScrollPos() const { return m_nVertScrollOffset; }
    // In lines; kept within what can be scrolled.
    void SetScrollPos(int nPos);
    // Whole lines that fit below the header.
    int GetPageLines() const;
    int GetScrollMax() const;
    CBCGPProp* HitTest(CPoint pt, ClickArea* pnArea = nullptr) const;
    CRect GetHeaderRect() const;

    // ---- Input from the window
    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnLButtonUp(CPoint point);
    // True while the column line is being dragged (the window keeps the mouse meanwhile).
    bool OnMouseMove(CPoint point);
    bool IsTrackingSplitter() const { return m_bTrackSplitter; }
    // On the line between the name and value columns.
    bool HitTestSplitter(CPoint point) const;
    // Virtual keys (VK_UP ...); true when handled.
    bool OnKeyDown(UINT nChar);
    // A character typed while no editor has the keys: starts an edit of the current line
    // and pushes the character into it.
    bool OnChar(UINT nChar);
    void OnSetFocus();
    void OnKillFocus();
    void OnSize(int cx, int cy);

    // ---- Drawing
    void OnDraw(CDC* pDC);
    // What a line's value is being drawn with (valid inside OnDrawValue).
    const CFont* GetDrawFont() const { return m_pDrawFont; }
    COLORREF GetDrawTextColor() const { return m_clrDrawText; }

    // ---- Notifications
    // An edit changed a line's value.
    virtual void OnPropertyChanged(CBCGPProp* pProp) const;
    virtual void OnChangeSelection(CBCGPProp* pNewSel, CBCGPProp* pOldSel);
    void SetPropertyChangedHandler(std::function<void(CBCGPProp*)> handler) {
        m_onPropertyChanged = std::move(handler);
    }
    void SetSelectionChangedHandler(std::function<void(CBCGPProp*, CBCGPProp*)> handler) {
        m_onSelectionChanged = std::move(handler);
    }

    // ---- For the lines and the window layer
    CBCGPPropListPeer* GetPeer() const { return m_pPeer; }
    void DetachPeer() { m_pPeer = nullptr; }
    void InvalidateProp(CBCGPProp* pProp);
    void OnEditStarted(CBCGPProp* pProp);
    void OnEditEnded(CBCGPProp* pProp);
    void OnEditTextChanged(CBCGPProp* pProp);
    void ShowDropDown(CBCGPProp* pProp);
    // A line is about to be deleted: forget every pointer to it and its sub items.
    void OnPropDeleting(CBCGPProp* pProp);
    bool Contains(const CBCGPProp* pProp) const;
    // The line is still in the list (after a call into a line that may have changed it).
    bool HasProp(const CBCGPProp* pProp) const;
    // Repaints asked for so far (whole list or one line), for tests without a window.
    int GetRedrawCount() const { return m_nRedraws; }

private:
    void CollectVisible(CBCGPProp* pProp);
    void DrawLine(CDC* pDC, CBCGPProp* pProp);
    void DrawExpandBox(CDC* pDC, const CRect& rect, bool bExpanded);
    void DrawButton(CDC* pDC, const CRect& rect);
    void DrawHeader(CDC* pDC);
    int IndexOfVisible(const CBCGPProp* pProp) const;
    int TextIndent(int nLevel) const;
    bool MoveSelection(int nDelta);
    void Invalidate();

    std::vector<CBCGPProp*> m_lstProps;
    std::vector<CBCGPProp*> m_lstVisible;
    CBCGPProp* m_pSel = nullptr;
    CBCGPProp* m_pEdit = nullptr;

    bool m_bCreated = false;
    UINT m_nID = 0;
    CRect m_rectWnd;
    CBCGPPropListPeer* m_pPeer = nullptr;
    bool m_bFocused = false;
    int m_nRedraws = 0;
    int m_cxClient = 0;
    int m_cyClient = 0;

    bool m_bHeaderCtrl = true;
    std::string m_strHeader[2] = {"Property", "Value"};
    bool m_bVSDotNetLook = false;
    CFont m_font;
    CFont m_fontBold;
    bool m_bFontSet = false;
    int m_nRowHeight = 18;
    int m_nLeftColumnWidth = -1;
    int m_nVertScrollOffset = 0;
    bool m_bTrackSplitter = false;

    const CFont* m_pDrawFont = nullptr;
    COLORREF m_clrDrawText = 0;

    std::function<void(CBCGPProp*)> m_onPropertyChanged;
    std::function<void(CBCGPProp*, CBCGPProp*)> m_onSelectionChanged;
};
