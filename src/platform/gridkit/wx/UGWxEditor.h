// The grid control's in-place editor: an entry without the toolkit's frame and padding, so
// that its text stands where the cell drew it (the cell's text is inset 3 pixels and centred in
// the height). The view (CUGWxView) shows it over a cell and ends the edit from its keys and
// its focus; those members of the view are in UGWxEditor.cpp.
#pragma once

#include <wx/textctrl.h>

class CUGWxEditor : public wxTextCtrl {
public:
    explicit CUGWxEditor(wxWindow* parent);
};
