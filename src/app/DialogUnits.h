// Places controls by the dialog units of their templates, so the dialogs keep their
// proportions at any font size.
#pragma once

#include <wx/window.h>

class CDialogUnits {
public:
    explicit CDialogUnits(wxWindow* pDialog) : m_pDialog(pDialog) {}

    wxPoint Pos(int x, int y) const { return m_pDialog->ConvertDialogToPixels(wxPoint(x, y)); }
    wxSize Size(int cx, int cy) const { return m_pDialog->ConvertDialogToPixels(wxSize(cx, cy)); }

private:
    wxWindow* m_pDialog;
};
