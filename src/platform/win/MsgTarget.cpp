#include "platform/win/MsgTarget.h"

#include <mutex>
#include <unordered_map>

namespace {

struct STargetTable {
    std::mutex mtx;
    std::unordered_map<std::uintptr_t, CMsgTarget*> targets;
    // Handles are never reused, so an old handle cannot reach a newer target.
    std::uintptr_t nNext = 0x10000;
};

// Never destroyed: targets of static storage may detach during exit.
STargetTable& TargetTable() {
    static STargetTable* t = new STargetTable;
    return *t;
}

} // namespace

CMsgTarget::CMsgTarget() {
    STargetTable& t = TargetTable();
    std::lock_guard lock(t.mtx);
    const std::uintptr_t id = t.nNext;
    t.nNext += 2;
    t.targets.emplace(id, this);
    m_hWnd = reinterpret_cast<HWND>(id);
}

CMsgTarget::~CMsgTarget() {
    DetachTarget();
}

void CMsgTarget::DetachTarget() {
    STargetTable& t = TargetTable();
    std::lock_guard lock(t.mtx);
    if (const HWND hWnd = m_hWnd.exchange(nullptr))
        t.targets.erase(reinterpret_cast<std::uintptr_t>(hWnd));
}

bool PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hWnd)
        return false;
    STargetTable& t = TargetTable();
    // Held while posting, so that a target cannot finish detaching in the middle of a post.
    std::lock_guard lock(t.mtx);
    auto it = t.targets.find(reinterpret_cast<std::uintptr_t>(hWnd));
    return it != t.targets.end() && it->second->Post(message, wParam, lParam);
}

bool PostMessage(CMsgTarget* pTarget, UINT message, WPARAM wParam, LPARAM lParam) {
    return pTarget && PostMessage(pTarget->GetSafeHwnd(), message, wParam, lParam);
}

bool PostMessage(std::nullptr_t, UINT, WPARAM, LPARAM) {
    return false;
}

bool IsWindow(HWND hWnd) {
    if (!hWnd)
        return false;
    STargetTable& t = TargetTable();
    std::lock_guard lock(t.mtx);
    return t.targets.count(reinterpret_cast<std::uintptr_t>(hWnd)) != 0;
}
