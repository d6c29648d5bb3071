// Helpers of the docking kit's tests: variants, a window peer that records what the list asks
// of it, and a line that overrides the kit's virtuals the way the program's cells do.
#pragma once

#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/ole/OleTypes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A VARIANT that frees its text when it goes.
class Var {
public:
    Var() { VariantInit(&v); }
    ~Var() { VariantClear(&v); }
    Var(const Var& o) {
        VariantInit(&v);
        VariantCopy(&v, &o.v);
    }
    Var& operator=(const Var&) = delete;
    operator const VARIANT&() const { return v; }
    VARIANT v;
};

inline Var R8(double d) {
    Var x;
    x.v.vt = VT_R8;
    x.v.dblVal = d;
    return x;
}

inline Var I2(SHORT i) {
    Var x;
    x.v.vt = VT_I2;
    x.v.iVal = i;
    return x;
}

inline Var I4(LONG i) {
    Var x;
    x.v.vt = VT_I4;
    x.v.lVal = i;
    return x;
}

inline Var Date(double d) {
    Var x;
    x.v.vt = VT_DATE;
    x.v.date = d;
    return x;
}

inline Var Str(const std::string& s) {
    Var x;
    x.v.vt = VT_BSTR;
    x.v.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    return x;
}

inline std::string TextOf(const VARIANT& v) {
    return v.vt == VT_BSTR ? BstrToString(v.bstrVal) : std::string("<not text>");
}

// Records the list's requests in order.
class RecordingPeer : public CBCGPPropListPeer {
public:
    void InvalidateRect(const RECT*) override { ++invalidations; }
    void OnLayout() override { ++layouts; }
    // As a window does, the move comes back as a size event.
    void MoveWindow(const RECT& rect, bool) override {
        moved = rect;
        if (list)
            list->OnSize(moved.Width(), moved.Height());
    }
    void FocusWindow() override { log.push_back("focus"); }
    void OnEditStarted(CBCGPProp* p) override { log.push_back("start " + p->GetName()); }
    void OnEditEnded(CBCGPProp* p) override { log.push_back("end " + p->GetName()); }
    void OnEditTextChanged(CBCGPProp* p) override {
        log.push_back("text " + p->GetName() + "=" + p->GetEditText());
    }
    void ShowDropDown(CBCGPProp* p) override { log.push_back("drop " + p->GetName()); }
    void OnPropertyChanged(CBCGPProp* p) override { log.push_back("changed " + p->GetName()); }
    void DetachList() override {
        detached = true;
        list = nullptr;
    }

    std::vector<std::string> log;
    int invalidations = 0;
    int layouts = 0;
    CRect moved;
    bool detached = false;
    CBCGPPropList* list = nullptr;
};

class RecordingHost : public CBCGPWndHost {
public:
    CBCGPPropListPeer* CreatePropListPeer(CBCGPPropList& list, const RECT&, UINT, DWORD) override {
        peer.list = &list;
        return &peer;
    }
    RecordingPeer peer;
};

// A line in the manner of the program's cells: it may refuse edits and keys, formats its
// number with two decimals, draws right-aligned, and writes an ended edit somewhere.
class GatedProp : public CBCGPProp {
public:
    using CBCGPProp::CBCGPProp;

    std::string FormatProperty() override {
        if (GetValue().vt != VT_R8)
            return CBCGPProp::FormatProperty();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f ", GetValue().dblVal);
        return buf;
    }
    bool OnEdit(LPPOINT pt) override {
        lastClick = pt ? CPoint(pt->x, pt->y) : CPoint(-1, -1);
        if (!allowStart)
            return false;
        const bool started = CBCGPProp::OnEdit(pt);
        editing = editing || started;
        return started;
    }
    bool PushChar(UINT nChar) override {
        if (!allowKeys)
            return false;
        return CBCGPProp::PushChar(nChar);
    }
    bool OnEndEdit() override {
        ++endCalls;
        if (!CBCGPProp::OnEndEdit())
            return false;
        if (editing && GetValue().vt == VT_R8)
            written.push_back(GetValue().dblVal);
        editing = false;
        return true;
    }
    void OnDrawValue(CDC* pDC, CRect rect) override {
        drawnValueRect = rect;
        rect.DeflateRect(3, 0);
        pDC->DrawText(FormatProperty(), rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, GetValueFont(),
                      GetValueTextColor());
    }

    bool allowStart = true;
    bool allowKeys = true;
    bool editing = false;
    int endCalls = 0;
    CPoint lastClick;
    CRect drawnValueRect;
    std::vector<double> written;
};

} // namespace testsupport
