#include "platform/dockkit/wx/BCGPCommandIds.h"

#include <wx/window.h>
#include <wx/windowid.h>

#include <map>

namespace {

constexpr UINT kWxIdLimit = 0x7FFF;

// Ids handed out stay referenced, so that wx never gives them to another window or item.
// Used on the user-interface thread only.
std::map<UINT, wxWindowIDRef>& ToWx() {
    static std::map<UINT, wxWindowIDRef> ids;
    return ids;
}

std::map<int, UINT>& FromWx() {
    static std::map<int, UINT> ids;
    return ids;
}

} // namespace

int BCGPToWxId(UINT nID) {
    if (nID < kWxIdLimit)
        return static_cast<int>(nID);
    auto it = ToWx().find(nID);
    if (it != ToWx().end())
        return it->second.GetValue();
    const wxWindowID id = wxWindow::NewControlId();
    ToWx().emplace(nID, wxWindowIDRef(id));
    FromWx()[id] = nID;
    return id;
}

UINT BCGPFromWxId(int id) {
    if (id >= 0)
        return static_cast<UINT>(id);
    auto it = FromWx().find(id);
    return it == FromWx().end() ? 0 : it->second;
}

int BCGPWindowId(UINT nID) {
    return nID < kWxIdLimit ? static_cast<int>(nID) : wxID_ANY;
}
