// The document: the portfolios of one .pwk file.
#pragma once

#include <wx/docview.h>

class CvekPallwickDoc : public wxDocument {
public:
    CvekPallwickDoc() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CvekPallwickDoc);
};
