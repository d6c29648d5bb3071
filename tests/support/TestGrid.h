// A headless grid that records the notifications the tests look at.
#pragma once

#include "platform/gridkit/core/UGCtrl.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class TestGrid : public CUGCtrl {
public:
    // cols x rows, a cell area of 400 x 200 below a 20-pixel top heading and right of a
    // 40-pixel side heading (columns 75 wide, rows 20 high).
    TestGrid(int cols = 5, long rows = 20, int width = 440, int height = 220) {
        // Scroll bars are set to zero size after creation, so the whole window is heading and cell
        // area.
        CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 1);
        SetColumnCount(cols);
        SetRowCount(rows);
        SetScrollBarSize(0, 0);
    }

    void OnGridCreated() override { log.push_back("created"); }
    void OnSheetSetup(int sheet) override { log.push_back("sheet " + std::to_string(sheet)); }
    bool OnCanMoveCell(int, long, int newCol, long newRow) override {
        // With refuseMoveTo set, only a move onto the single cell (refuseCol, refuseRow) is
        // refused; every other move is allowed.
        return !refuseMoveTo || !(newCol == refuseCol && newRow == refuseRow);
    }
    void OnCurrentColumnChanged(int oldCol, int newCol) override {
        log.push_back("col " + std::to_string(oldCol) + "->" + std::to_string(newCol));
    }
    void OnCurrentRowChanged(long oldRow, long newRow) override {
        log.push_back("row " + std::to_string(oldRow) + "->" + std::to_string(newRow));
    }
    void OnColumnSizing(int col, int* width) override {
        // The logged width is the one asked for, before any clamping below.
        log.push_back("sizing " + std::to_string(col) + " " + std::to_string(*width));
        // A maxWidth of 0 or less turns the clamp off.
        if (maxWidth > 0 && *width > maxWidth)
            *width = maxWidth;
    }
    void OnColumnSized(int col, int* width) override {
        log.push_back("sized " + std::to_string(col) + " " + std::to_string(*width));
        if (maxWidth > 0 && *width > maxWidth)
            *width = maxWidth;
    }
    void OnRowSized(long row, int* height) override {
        log.push_back("row sized " + std::to_string(row) + " " + std::to_string(*height));
    }
    void OnCellClick(int col, long row, int updn, RECT* rect, POINT* point,
                     bool processed) override {
        clicks.push_back({col, row, updn, CRect(*rect), CPoint(*point), processed});
    }
    void OnTopHeadingClick(int col, long row, int updn, RECT*, POINT*, bool) override {
        log.push_back("top click " + std::to_string(col) + " " + std::to_string(row) + " " +
                      std::to_string(updn));
    }
    void OnSideHeadingClick(int col, long row, int updn, RECT*, POINT*, bool) override {
        log.push_back("side click " + std::to_string(col) + " " + std::to_string(row) + " " +
                      std::to_string(updn));
    }
    void OnTopHeadingDblClick(int col, long, RECT*, POINT*, bool) override {
        log.push_back("top dblclick " + std::to_string(col));
    }
    void OnCornerButtonClick(int updn, RECT*, POINT*, bool processed) override {
        log.push_back("corner " + std::to_string(updn) + (processed ? " processed" : ""));
    }
    void OnGridKeyPressed(UINT* key, bool) override {
        // A swallowKey of 0 never matches, so no key is swallowed; otherwise the key is set to 0.
        if (swallowKey && *key == swallowKey)
            *key = 0;
    }
    void OnPrepareCell(int col, long row, CUGCell* cell) override {
        // Counts every call, including those with no prepare callback; the base class is not
        // called.
        ++prepareCount;
        if (prepare)
            prepare(col, row, cell);
    }
    bool OnCellTypeEvent(long type, int col, long row, long msg, LONG_PTR param) override {
        // Every event is recorded before the callback runs; with no callback the event counts as
        // handled.
        events.push_back({type, col, row, msg, param});
        if (onEvent)
            return onEvent(type, col, row, msg, param);
        return true;
    }
    bool OnBeginCellEdit(int col, long row, CWnd*) override {
        log.push_back("begin edit " + std::to_string(col) + " " + std::to_string(row));
        // Setting allowEdit false refuses every edit after it is logged.
        return allowEdit;
    }
    bool OnEndCellEdit(int col, long row, CWnd*, LPCTSTR text, bool cancelled) override {
        // The cancelled flag only reaches the log; onEndEdit gets column, row and text only.
        log.push_back("end edit " + std::to_string(col) + " " + std::to_string(row) + " " + text +
                      (cancelled ? " cancelled" : ""));
        if (onEndEdit)
            return onEndEdit(col, row, text);
        return true;
    }
    bool OnPopupOpening(int col, long row, int section) override {
        log.push_back("popup " + std::to_string(col) + " " + std::to_string(row) + " " +
                      std::to_string(section));
        // Every popup is logged and allowed to open.
        return true;
    }

    struct Event {
        long type;
        int col;
        long row;
        long msg;
        LONG_PTR param;
    };

    struct Click {
        int col;
        long row;
        int updn;
        CRect rect;
        CPoint point;
        bool processed;
    };

    std::vector<std::string> log;
    std::vector<Event> events;
    std::vector<Click> clicks;
    int prepareCount = 0;
    // Optional hooks; when empty, the overrides above return their defaults.
    std::function<void(int, long, CUGCell*)> prepare;
    std::function<bool(long, int, long, long, LONG_PTR)> onEvent;
    std::function<bool(int, long, const char*)> onEndEdit;
    bool allowEdit = true;
    bool refuseMoveTo = false;
    int refuseCol = -1;
    long refuseRow = -1;
    // The clamp width for OnColumnSizing and OnColumnSized; 0 means none.
    int maxWidth = 0;
    UINT swallowKey = 0;

    // Needs an exact, whole-entry match; "row 0->1" does not match "row 0->10".
    bool Logged(const std::string& entry) const {
        for (const auto& l : log)
            if (l == entry)
                return true;
        return false;
    }
};

} // namespace testsupport
