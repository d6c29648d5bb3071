/*
 * Stores a main frame's layout under HKEY_CURRENT_USER and restores it. CBCGPWorkspace builds the
 * key from the program key, the registry base, an optional section and a final "\Workspace".
 * LoadState and SaveState pass a CBCGPWorkspaceLayout between that key and the frame through
 * CBCGPFrameImpl, then run the custom-state hooks. The layout is kept as REG_SZ and REG_DWORD
 * values, and the pane list and placement are text that the parsers below check field by field. A
 * single global points at the most recently constructed workspace that is still alive.
 */
#include "platform/dockkit/core/BCGPWorkspace.h"

#include "platform/registry/Registry.h"

#include <cstdio>
#include <sstream>

namespace {

// Every constructor sets this, and only the destructor of the workspace it points at clears it. If
// the latest workspace goes while an earlier one lives, it becomes null.
CBCGPWorkspace* g_pWorkspace = nullptr;

// Written as "Version". Load ignores the whole key when the stored value differs, so changing this
// discards every older layout.
constexpr DWORD kLayoutVersion = 1;
// A dock layout longer than this is not one of ours.
constexpr size_t kMaxDockLayout = 64 * 1024;

bool WriteString(HKEY key, const char* name, const std::string& value) {
    // The size counts the terminating null, so "abc" writes 4 bytes.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool WriteDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value) == ERROR_SUCCESS;
}

bool ReadString(HKEY key, const char* name, std::string& value, size_t maxBytes) {
    // The first query asks only for the type and size. A value that is not REG_SZ, or longer than
    // maxBytes plus a terminator, is refused before any buffer is made; for example, maxBytes 96
    // admits at most 97 bytes.
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size > maxBytes + 1)
        return false;
    std::string buf(size, '\0');
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    // Keeps the size the second read reports, then strips the trailing nulls so only the text
    // remains.
    buf.resize(size);
    while (!buf.empty() && buf.back() == '\0')
        buf.pop_back();
    value = buf;
    return true;
}

bool ReadDword(HKEY key, const char* name, DWORD& value) {
    // size starts at the DWORD's size, so a longer value fails the query and a shorter one fails
    // the size check; v is never overrun.
    DWORD type = 0, v = 0, size = sizeof v;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof v)
        return false;
    value = v;
    return true;
}

// "id:flags;id:flags": 1 visible, 2 active tab. Malformed entries are skipped.
std::vector<CBCGPPaneState> ParsePanes(const std::string& text) {
    std::vector<CBCGPPaneState> panes;
    std::stringstream ss(text);
    std::string entry;
    // For example, "3:1;x;7:3" gives pane 3 visible, skips "x", and gives pane 7 visible and the
    // active tab.
    while (std::getline(ss, entry, ';')) {
        unsigned long id = 0, flags = 0;
        int used = 0;
        // %n counts the characters consumed, so trailing text such as "3:1z" is rejected. Id 0,
        // ids above 0xFFFF and flags above 3 are dropped as well.
        if (std::sscanf(entry.c_str(), "%lu:%lu%n", &id, &flags, &used) != 2 ||
            static_cast<size_t>(used) != entry.size() || id == 0 || id > 0xFFFF || flags > 3)
            continue;
        CBCGPPaneState pane;
        pane.nID = static_cast<UINT>(id);
        pane.bVisible = (flags & 1) != 0;
        pane.bActiveTab = (flags & 2) != 0;
        panes.push_back(pane);
    }
    return panes;
}

// "left,top,right,bottom,maximized" with a size a screen can show.
bool ParsePlacement(const std::string& text, CRect& rect, bool& maximized) {
    long l = 0, t = 0, r = 0, b = 0, m = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%ld,%ld,%ld,%ld,%ld%n", &l, &t, &r, &b, &m, &used) != 5 ||
        static_cast<size_t>(used) != text.size())
        return false;
    // For example, "10,20,810,620,1" gives width 800, height 600 and maximized. A size outside
    // 100..20000, an origin outside ±20000, or a flag other than 0 or 1 rejects the whole
    // placement.
    const long w = r - l, h = b - t;
    if (w < 100 || h < 100 || w > 20000 || h > 20000 || l < -20000 || t < -20000 || l > 20000 ||
        t > 20000 || (m != 0 && m != 1))
        return false;
    rect =
        CRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
    maximized = m == 1;
    return true;
}

} // namespace

// ---- Layout

const CBCGPPaneState* CBCGPWorkspaceLayout::FindPane(UINT nID) const {
    // This is a linear search. With duplicate ids the first entry wins, and the pointer lasts only
    // until m_panes changes.
    for (const CBCGPPaneState& p : m_panes)
        if (p.nID == nID)
            return &p;
    return nullptr;
}

bool CBCGPWorkspaceLayout::Save(const std::string& strKey) const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    std::string panes;
    for (const CBCGPPaneState& p : m_panes) {
        if (!panes.empty())
            panes += ';';
        // Each pane becomes "id:flags", joined by ';' in the form ParsePanes reads. For example,
        // visible active pane 5 gives "5:3".
        panes += std::to_string(p.nID) + ':' +
                 std::to_string((p.bVisible ? 1 : 0) | (p.bActiveTab ? 2 : 0));
    }
    // The && chain stops at the first failed write, and the values after it keep what they held
    // before.
    bool ok = WriteDword(key, "Version", kLayoutVersion) &&
              WriteString(key, "DockLayout", m_strDockLayout) && WriteString(key, "Panes", panes) &&
              WriteDword(key, "ToolBar", m_bToolBarVisible ? 1 : 0) &&
              WriteDword(key, "StatusBar", m_bStatusBarVisible ? 1 : 0);
    // With no placement, the old Placement value is deleted, so a later Load cannot restore a
    // stale rectangle.
    if (ok && m_bHasPlacement) {
        // The 96-byte buffer matches the 96 that Load allows when it reads Placement.
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", static_cast<int>(m_rectNormal.left),
                      static_cast<int>(m_rectNormal.top), static_cast<int>(m_rectNormal.right),
                      static_cast<int>(m_rectNormal.bottom), m_bMaximized ? 1 : 0);
        ok = WriteString(key, "Placement", buf);
    } else if (ok) {
        RegDeleteValue(key, "Placement");
    }
    RegCloseKey(key);
    return ok;
}

bool CBCGPWorkspaceLayout::Load(const std::string& strKey) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD version = 0;
    // Reading into a default layout means a missing value loads as its default, not as what *this
    // held.
    CBCGPWorkspaceLayout read;
    bool found = ReadDword(key, "Version", version) && version == kLayoutVersion;
    if (found) {
        // A missing or refused DockLayout stays empty. Only the Version decides whether the load
        // succeeds.
        ReadString(key, "DockLayout", read.m_strDockLayout, kMaxDockLayout);
        std::string text;
        if (ReadString(key, "Panes", text, kMaxDockLayout))
            read.m_panes = ParsePanes(text);
        DWORD flag = 0;
        if (ReadDword(key, "ToolBar", flag))
            read.m_bToolBarVisible = flag != 0;
        if (ReadDword(key, "StatusBar", flag))
            read.m_bStatusBarVisible = flag != 0;
        // A malformed placement only clears m_bHasPlacement; the rest of the load still counts.
        if (ReadString(key, "Placement", text, 96))
            read.m_bHasPlacement = ParsePlacement(text, read.m_rectNormal, read.m_bMaximized);
    }
    RegCloseKey(key);
    // *this changes only when the version matched; otherwise the caller's layout stays untouched.
    if (found)
        *this = read;
    return found;
}

// ---- Workspace

CBCGPWorkspace* GetWorkspace() {
    return g_pWorkspace;
}

CBCGPWorkspace::CBCGPWorkspace(bool) {
    // The flag argument is ignored. Constructing a workspace makes it the global one.
    g_pWorkspace = this;
}

CBCGPWorkspace::~CBCGPWorkspace() {
    if (g_pWorkspace == this)
        g_pWorkspace = nullptr;
}

bool CBCGPWorkspace::SetRegistryBase(const std::string& strSectionName) {
    // An empty name falls back to the same default the member starts with.
    m_strRegistryBase = strSectionName.empty() ? std::string("Workspace") : strSectionName;
    return true;
}

std::string CBCGPWorkspace::GetRegistryBase() const {
    // With no program key the result is empty, and every state method treats that as having
    // nowhere to store.
    if (m_strProgramKey.empty())
        return std::string();
    return m_strProgramKey + "\\" + m_strRegistryBase;
}

std::string CBCGPWorkspace::GetRegSectionPath(const char* lpszSectionName) const {
    std::string path = GetRegistryBase();
    if (!path.empty() && lpszSectionName && *lpszSectionName)
        path += std::string("\\") + lpszSectionName;
    return path;
}

// For example, program key "Software\A\B", base "Workspace" and section "Main" give
// "Software\A\B\Workspace\Main\Workspace".
std::string CBCGPWorkspace::StateKey(const char* lpszSectionName) const {
    const std::string section = GetRegSectionPath(lpszSectionName);
    return section.empty() ? section : section + "\\Workspace";
}

bool CBCGPWorkspace::InitContextMenuManager() {
    m_bContextMenuManager = true;
    return true;
}

bool CBCGPWorkspace::InitKeyboardManager() {
    m_bKeyboardManager = true;
    return true;
}

bool CBCGPWorkspace::InitSkinManager(const char*) {
    m_bSkinManager = true;
    return true;
}

bool CBCGPWorkspace::LoadState(const char* lpszSectionName, CBCGPFrameImpl* pFrameImpl) {
    const std::string key = StateKey(lpszSectionName);
    if (key.empty())
        return false;
    bool ok = true;
    // With no frame, only the custom state loads and the result is true. A failed layout load
    // still runs LoadCustomState, but returns false.
    if (pFrameImpl) {
        CBCGPWorkspaceLayout layout;
        ok = layout.Load(key) && pFrameImpl->SetWorkspaceLayout(layout);
    }
    LoadCustomState();
    return ok;
}

bool CBCGPWorkspace::SaveState(const char* lpszSectionName, CBCGPFrameImpl* pFrameImpl) {
    const std::string key = StateKey(lpszSectionName);
    if (key.empty())
        return false;
    bool ok = true;
    if (pFrameImpl) {
        CBCGPWorkspaceLayout layout;
        // The frame must supply its layout before anything is written.
        ok = pFrameImpl->GetWorkspaceLayout(layout) && layout.Save(key);
    }
    SaveCustomState();
    return ok;
}

bool CBCGPWorkspace::CleanState(const char* lpszSectionName) {
    const std::string key = StateKey(lpszSectionName);
    if (key.empty())
        return false;
    // A key that is already gone counts as cleaned, so calling this twice succeeds both times.
    const LSTATUS rc = RegDeleteKey(HKEY_CURRENT_USER, key.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

void CBCGPWorkspace::OnClosingMainFrame(CBCGPFrameImpl* pFrameImpl) {
    SaveState(nullptr, pFrameImpl);
}

void CBCGPWorkspace::OnFrameCreated(CBCGPFrameImpl* pFrameImpl) {
    // The look is applied before the state, as the hooks require.
    ApplyStoredLook();
    LoadState(nullptr, pFrameImpl);
}
