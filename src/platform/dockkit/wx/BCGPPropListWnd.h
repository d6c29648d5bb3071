// The window that shows a CBCGPPropList: it paints the list, turns mouse, keys and focus
// into the list's input, and shows the in-place editor (a text box over the value column)
// with the pick list or the calendar of the line being edited.
//
// The window is made by the list's Create through a parent that is a CBCGPWndHost: a
// docking pane, or any window wrapped in a CBCGPWxHost.
#pragma once

#include "platform/dockkit/core/BCGPPropList.h"

#include <wx/window.h>

class wxTextCtrl;
class wxPopupTransientWindow;

class CBCGPPropListWnd : public wxWindow, public CBCGPPropListPeer {
public:
    CBCGPPropListWnd(wxWindow* parent, CBCGPPropList& list, const wxRect& rect, wxWindowID id,
                     bool bShow);
    ~CBCGPPropListWnd() override;

    CBCGPPropList* GetList() const { return m_pList; }
    wxTextCtrl* GetEditor() const { return m_editor; }
    // The open pick list or calendar, or null.
    wxPopupTransientWindow* GetDropDown() const { return m_popup; }

    // A choice from the open drop-down; ends the edit with it.
    void PickOption(int nIndex);
    void PickDate(DATE date);
    void CloseDropDown();

    // ---- CBCGPPropListPeer
    void InvalidateRect(const RECT* pRect) override;
    void OnLayout() override;
    void MoveWindow(const RECT& rect, bool bShow) override;
    void FocusWindow() override;
    void OnEditStarted(CBCGPProp* pProp) override;
    void OnEditEnded(CBCGPProp* pProp) override;
    void OnEditTextChanged(CBCGPProp* pProp) override;
    void ShowDropDown(CBCGPProp* pProp) override;
    void OnPropertyChanged(CBCGPProp* pProp) override;
    void DetachList() override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnEditorText(wxCommandEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void OnEditorKillFocus(wxFocusEvent& event);
    // Ends the edit from the editor; a refusal keeps the editor open with the focus.
    bool EndEdit(bool bUpdate);
    void PlaceEditor();
    void UpdateFont();

    CBCGPPropList* m_pList;
    wxTextCtrl* m_editor = nullptr;
    CBCGPProp* m_pEditProp = nullptr;
    wxPopupTransientWindow* m_popup = nullptr;
};

// Any window as the parent of a property list:
//     CBCGPWxHost host(window);
//     list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &host, id);
class CBCGPWxHost : public CBCGPWndHost {
public:
    explicit CBCGPWxHost(wxWindow* window) : m_window(window) {}
    CBCGPPropListPeer* CreatePropListPeer(CBCGPPropList& list, const RECT& rect, UINT nID,
                                          DWORD dwStyle) override;
    wxWindow* GetWxWindow() const { return m_window; }

private:
    wxWindow* m_window;
};

// The window showing a list, or null while it runs headless.
CBCGPPropListWnd* GetPropListWnd(const CBCGPPropList& list);
