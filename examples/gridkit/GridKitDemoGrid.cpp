/*
 * Serves a grid of generated portfolio rows, filling most cells on demand. The constructor builds
 * the rows with a fixed-seed generator, OnGridCreated registers fonts, cell types and headings,
 * and Setup, which depends on the indexes set there, defines the column defaults. Setup stores
 * only the symbol column, and each symbol cell carries a Link holding its row's index in m_rows.
 * OnPrepareCell follows that Link to fill every other cell from the Row, so sorting, which
 * reorders only the symbol cells, reorders whole rows. Edits and cell-type events write back into
 * the Row and then redraw.
 */
#include "gridkit/GridKitDemoGrid.h"

#include "platform/ole/OleDateTime.h"

#include <cstring>

namespace {

constexpr COLORREF kBorder = 0xA19D9D;
constexpr COLORREF kHeadingBack = 0xE8E4E5;
constexpr COLORREF kSelectBlend = 0xC56A31;
constexpr COLORREF kHeadingSelected = 0xF7D5BF;
constexpr COLORREF kSold = RGB(229, 234, 249);

// Orders the colours by their packed value, then moves each channel from the lower one toward the
// higher one by factor. Example: channels 0 and 200 at 0.6 give 120.
COLORREF BlendColors(COLORREF a, COLORREF b, double factor) {
    COLORREF lo = std::min(a, b), hi = std::max(a, b);
    auto ch = [&](int shift) {
        int l = (lo >> shift) & 0xFF, h = (hi >> shift) & 0xFF;
        return static_cast<COLORREF>(static_cast<int>(l + factor * (h - l)) & 0xFF) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

const char* const kNames[] = {"International Business Machines",
                              "Microsoft Corp",
                              "Apple Inc",
                              "Exxon Mobil",
                              "General Electric",
                              "Coca-Cola Co",
                              "Pfizer Inc",
                              "Intel Corp",
                              "Cisco Systems",
                              "Wal-Mart Stores"};
// The empty entry gives about one row in four no source.
const char* const kSources[] = {"YAHOO", "IQFEED", "IB", ""};

// Held in the extra memory of each symbol cell. A block of exactly this size is what marks a cell
// as carrying a row index.
struct Link {
    int index;
};

} // namespace

const char* CDemoGrid::HeadingOf(int col) {
    static const char* const headings[COL_COUNT] = {
        "Symbol",     "Source",     "Name",        "Purchase Date", "Purchase @",
        "Buy Qty",    "Cost",       "Last Price",  "Value",         "G/(L)",
        "G/(L) %",    "Alert Low$", "Alert High$", "Highest Close", "Lowest Close",
        "Last Close", "Sell Date",  "Sell Price",  "Custom Text1",  "Short"};
    // A column outside 0 to COL_COUNT-1 gets an empty heading.
    return col >= 0 && col < COL_COUNT ? headings[col] : "";
}

CDemoGrid::CDemoGrid(long rows) {
    // A linear congruential generator with a fixed seed yields the same rows on every run. Each
    // call returns 15 bits, 0 to 32767.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    m_rows.resize(static_cast<size_t>(rows));
    for (long i = 0; i < rows; ++i) {
        Row& r = m_rows[static_cast<size_t>(i)];
        // Produces a six-digit symbol number from 100000 to 999999.
        r.symbol = "S" + std::to_string(100000 + (next() * 7919 + i) % 900000);
        r.name = kNames[next() % 10];
        r.source = kSources[next() % 4];
        r.date = 38000 + next() % 3000;
        r.price = 5 + (next() % 20000) / 100.0;
        // About one row in five gets a fractional quantity in tenths (537 gives 53.7), and the
        // rest get a whole number from 0 to 999. The condition and the value use separate draws.
        r.qty = (next() % 5 == 0) ? (next() % 1000) / 10.0 : static_cast<double>(next() % 1000);
        r.last = r.price * (0.5 + (next() % 1000) / 1000.0);
        r.highest = std::max(r.price, r.last) * 1.1;
        r.lowest = std::min(r.price, r.last) * 0.9;
        r.lastClose = r.last * 0.99;
        // A zero alert means none is set. About one row in three gets each alert.
        r.alertLow = next() % 3 == 0 ? r.price * 0.8 : 0;
        r.alertHigh = next() % 3 == 0 ? r.price * 1.2 : 0;
        r.tick = static_cast<int>(next() % 3);
        r.isShort = next() % 7 == 0;
        // About one row in nine is sold. These rows get a sell date after the purchase and the
        // last price as the sell price.
        if (next() % 9 == 0) {
            r.sellDate = r.date + 30 + next() % 300;
            r.sellPrice = r.last;
        }
        r.custom = next() % 4 == 0 ? "note " + std::to_string(i) : "";
    }
    m_datePicker.EnableRowCheck();
    // The arrow and alert types are registered here, while the sort arrow and date picker wait
    // until OnGridCreated.
    m_nArrowIndex = AddCellType(&m_arrow);
    m_nAlertIndex = AddCellType(&m_alert);
}

void CDemoGrid::OnGridCreated() {
    m_nFont = AddFont("Arial", -11, 400);
    m_nSortArrowIndex = AddCellType(&m_sortArrow);
    m_nDatePickerIndex = AddCellType(&m_datePicker);
    auto* top = new CExcelTopHdg;
    top->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 234752);
    SetTopHeadingWindow(top);
    auto* side = new CExcelSideHdg;
    side->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 234753);
    SetSideHeadingWindow(side);
    m_borderPen.CreatePen(PS_SOLID, 1, kBorder);
    // Applies the sheet defaults right away, once the font and pen they refer to exist.
    OnSheetSetup(0);
}

void CDemoGrid::OnSheetSetup(int) {
    CUGCell cell;
    // The heading and data defaults share the font and the member pen. The pen lives as long as
    // the grid, so the cells can keep pointing at it.
    GetHeadingDefault(&cell);
    cell.SetBorder(12);
    cell.SetBackColor(kHeadingBack);
    cell.SetBorderColor(&m_borderPen);
    cell.SetFont(GetFont(m_nFont));
    SetHeadingDefault(&cell);
    GetGridDefault(&cell);
    cell.SetFont(GetFont(m_nFont));
    cell.SetBorderColor(&m_borderPen);
    cell.SetBorder(12);
    SetGridDefault(&cell);
    EnableDefaultCellBorders(false);
    SetMultiSelectMode(true);
    SetDoubleBufferMode(true);
    SetVScrollMode(1);
    SetHScrollMode(1);
    SetUserSizingMode(2);
}

void CDemoGrid::Setup() {
    // Updates stay off while the grid is rebuilt, and everything is redrawn once at the end. The
    // counts are reset to zero first, so no old cells or widths remain.
    EnableUpdates(false);
    SetColumnCount(0);
    SetRowCount(0);
    SetUniformRowHeight(true);
    SetColumnCount(COL_COUNT);
    for (int c = 0; c < COL_COUNT; ++c) {
        QuickSetText(c, -1, HeadingOf(c));
        CUGCell def;
        GetColDefault(c, &def);
        switch (c) {
        case COL_SYMBOL:
        case COL_NAME:
        case COL_CUSTOM:
            def.SetDataType(UGCELLDATA_STRING);
            def.SetAlignment(UG_ALIGNLEFT);
            break;
        case COL_SOURCE:
            def.SetCellType(UGCT_DROPLIST);
            def.SetCellTypeEx(UGCT_HIDEBUTTON);
            def.SetLabelText("YAHOO\nIQFEED\nIB\n");
            break;
        case COL_DATE:
        case COL_SELLDATE:
            def.SetDataType(UGCELLDATA_TIME);
            def.SetCellType(m_nDatePickerIndex);
            def.SetCellTypeEx(UGCT_HIDEBUTTON);
            break;
        case COL_SHORT:
            def.SetCellType(UGCT_CHECKBOX);
            def.SetCellTypeEx(4352);
            break;
        default:
            def.SetDataType(UGCELLDATA_NUMBER);
            def.SetDecimals(c == COL_QTY ? 0 : 2);
            def.SetAlignment(UG_ALIGNRIGHT);
            break;
        }
        // These overrides run after the switch, so the number defaults (decimals, alignment) stay
        // in place under the custom format or cell type.
        if (c == COL_GAIN)
            def.SetFormatClass(&m_fmtBracket);
        if (c == COL_GAINPCT)
            def.SetFormatClass(&m_fmtPercent);
        if (c == COL_LAST)
            def.SetCellType(m_nArrowIndex);
        if (c == COL_ALERTLOW || c == COL_ALERTHIGH)
            def.SetCellType(m_nAlertIndex);
        SetColDefault(c, &def);
        if (c == COL_NAME || c == COL_CUSTOM)
            SetColumnWidth(c, 140);
        if (c == COL_SHORT)
            SetColumnWidth(c, 40);
    }
    SetLockedColumns(1);
    SetRowCount(static_cast<long>(m_rows.size()));
    // Stores only the symbol cell of each row, with a Link to its index in m_rows. Every other
    // cell comes from FillCell at draw time.
    for (long i = 0; i < static_cast<long>(m_rows.size()); ++i) {
        CUGCell cell;
        static_cast<Link*>(cell.AllocExtraMem(sizeof(Link)))->index = static_cast<int>(i);
        cell.SetText(m_rows[static_cast<size_t>(i)].symbol);
        SetCell(COL_SYMBOL, i, &cell);
    }
    EnableUpdates(true);
    RedrawGrid();
}

int CDemoGrid::RowIndexOf(long gridRow) {
    const CUGCell* stored = GetDataSource()->FindCell(COL_SYMBOL, gridRow);
    // Returns -1 for a row with no stored symbol cell, or one whose extra memory is not a Link.
    // Callers then leave the row alone.
    if (!stored || stored->GetExtraMemSize() != sizeof(Link))
        return -1;
    return static_cast<const Link*>(stored->GetExtraMemPtr())->index;
}

void CDemoGrid::FillCell(const Row& r, int col, CUGCell* cell) {
    // A zero date shows as an empty cell, but the number stays 0 so that sorting still works.
    auto date = [cell](double d) {
        cell->SetNumber(d);
        cell->SetText(d == 0 ? "" : COleDateTime(d).Format("%d-%b-%y"));
        cell->SetDataType(UGCELLDATA_TIME);
    };
    const double cost = r.price * r.qty;
    const double value = r.last * r.qty;
    switch (col) {
    case COL_SYMBOL:
        // The symbol turns red (255) only when a low alert is set, the last price is below it and
        // the row is unsold.
        cell->SetTextColor(r.alertLow > 0 && r.last < r.alertLow && r.sellDate == 0 ? 255 : 0);
        cell->SetText(r.symbol);
        break;
    case COL_SOURCE:
        cell->SetText(r.source);
        break;
    case COL_NAME:
        cell->SetText(r.name);
        break;
    case COL_DATE:
        date(r.date);
        break;
    case COL_PRICE:
        cell->SetNumber(r.price);
        break;
    case COL_QTY:
        // Three decimals are shown when the fractional part is at least 0.001, and none otherwise.
        // Example: 53.7 shows three decimals and 500 shows none.
        cell->SetDecimals(r.qty - static_cast<long>(r.qty) >= 0.001 ? 3 : 0);
        cell->SetNumber(r.qty);
        break;
    case COL_COST:
        cell->SetNumber(cost);
        break;
    case COL_LAST:
        cell->SetNumber(r.last);
        // The tick value tells the arrow cell type which arrow to draw.
        cell->SetParam(r.tick);
        break;
    case COL_VALUE:
        cell->SetNumber(value);
        break;
    case COL_GAIN:
        cell->SetNumber(value - cost);
        break;
    case COL_GAINPCT:
        // A zero cost gives 0% instead of a division by zero. Example: price 10, qty 100 and last
        // 12 give cost 1000, value 1200, gain 200 and 20%.
        cell->SetNumber(cost != 0 ? (value - cost) / cost * 100 : 0);
        break;
    case COL_ALERTLOW:
        // The param flags a breached alert for the alert cell type.
        cell->SetParam(r.alertLow > 0 && r.last < r.alertLow);
        cell->SetNumber(r.alertLow);
        break;
    case COL_ALERTHIGH:
        cell->SetParam(r.alertHigh > 0 && r.last > r.alertHigh);
        cell->SetNumber(r.alertHigh);
        break;
    case COL_HIGHEST:
        cell->SetNumber(r.highest);
        break;
    case COL_LOWEST:
        cell->SetNumber(r.lowest);
        break;
    case COL_LASTCLOSE:
        cell->SetNumber(r.lastClose);
        break;
    case COL_SELLDATE:
        date(r.sellDate);
        break;
    case COL_SELLPRICE:
        cell->SetNumber(r.sellPrice);
        break;
    case COL_CUSTOM:
        cell->SetText(r.custom);
        break;
    case COL_SHORT:
        cell->SetText(r.isShort ? "1" : "0");
        break;
    }
    // Sold rows get the tinted background and all other rows get white, matching
    // GetDefaultBackColor.
    cell->SetBackColor(r.sellDate > 0 ? kSold : RGB(255, 255, 255));
}

void CDemoGrid::Highlight(int col, long row, CUGCell* cell) {
    int sc;
    long sr;
    // A data cell that shares a row or column with any selected cell gets blended highlight
    // colours. A heading cell that matches a selected row or column gets the selected heading
    // colour, but only when the grid has rows. The search stops at the first match.
    for (int rc = GetFirstSelectedCell(&sc, &sr); rc == UG_SUCCESS;
         rc = GetNextSelectedCell(&sc, &sr)) {
        if (col >= 0 && row >= 0) {
            if (row == sr || col == sc) {
                cell->SetHBackColor(BlendColors(cell->GetBackColor(), kSelectBlend, 0.6));
                cell->SetHTextColor(BlendColors(cell->GetTextColor(), cell->GetHTextColor(), 0.2));
                return;
            }
        } else if (row == sr || col == sc) {
            if (GetRowCount() > 0)
                cell->SetBackColor(kHeadingSelected);
            return;
        }
    }
}

void CDemoGrid::OnPrepareCell(int col, long row, CUGCell* cell) {
    if (col >= 0 && row >= 0) {
        // Data cells come from the Row that the symbol cell's Link points to. Rows without a Link
        // stay as the grid defaults.
        int index = RowIndexOf(row);
        if (index >= 0)
            FillCell(m_rows[static_cast<size_t>(index)], col, cell);
    }
    if (col == -1 && row >= 0) {
        // The side heading shows a 1-based row number without decimals.
        cell->SetDecimals(0);
        cell->SetNumber(row + 1);
    }
    Highlight(col, row, cell);
}

void CDemoGrid::OnColumnSized(int col, int* width) {
    // Only records the column and new width, and leaves the width as it is.
    m_lastSizedCol = col;
    m_lastSizedWidth = *width;
}

void CDemoGrid::OnTopHeadingDblClick(int col, long, RECT*, POINT*, bool) {
    SortByColumn(col);
}

void CDemoGrid::SortByColumn(int col) {
    CUGCell hdg;
    GetCell(col, -1, &hdg);
    int flags = UG_SORT_ASCENDING;
    // A heading that already shows the sort arrow flips direction, from up to descending and back.
    // Otherwise every heading's arrow is cleared and this column starts ascending.
    if (hdg.GetCellType() == m_nSortArrowIndex) {
        flags = hdg.GetCellTypeEx() == UGCT_SORTARROWUP ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
    } else {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CUGCell other;
            GetCell(c, -1, &other);
            other.SetCellType(0);
            other.SetCellTypeEx(0);
            SetCell(c, -1, &other);
        }
        hdg.SetCellType(m_nSortArrowIndex);
    }
    hdg.SetCellTypeEx(flags == UG_SORT_ASCENDING ? UGCT_SORTARROWUP : UGCT_SORTARROWDOWN);
    SetCell(col, -1, &hdg);
    // Set before SortRows, because OrderCellsForSort reads it to choose the values it compares.
    m_nSortCol = col;
    // Sorting the symbol column reorders the Links, and through them whole rows, because every
    // other cell is filled from its row's Link.
    SortRows(COL_SYMBOL, flags);
    RedrawGrid();
}

int CDemoGrid::OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) {
    int order = 0;
    // The order is decided here first when OrderMissingCells says so.
    if (OrderMissingCells(cell1, cell2, flags, order))
        return order;
    auto indexOf = [](CUGCell* c) {
        return c->GetExtraMemSize() == sizeof(Link) ? static_cast<Link*>(c->GetExtraMemPtr())->index
                                                    : -1;
    };
    int a = indexOf(cell1), b = indexOf(cell2);
    // A cell without a Link sorts after one with a Link, and two such cells compare equal.
    if (a < 0 || b < 0)
        return a < 0 ? (b < 0 ? 0 : 1) : -1;
    // Builds temporary cells for the sort column from both rows and compares them as text when
    // they hold strings. Numbers and dates are compared by number.
    CUGCell x, y;
    FillCell(m_rows[static_cast<size_t>(a)], m_nSortCol, &x);
    FillCell(m_rows[static_cast<size_t>(b)], m_nSortCol, &y);
    if (x.GetDataType() == UGCELLDATA_STRING)
        return OrderTexts(x.GetText(), y.GetText());
    return OrderNumbers(x.GetNumber(), y.GetNumber());
}

bool CDemoGrid::Editable(int col) {
    return col == COL_SYMBOL || col == COL_DATE || col == COL_PRICE || col == COL_QTY ||
           col == COL_SELLDATE || col == COL_SELLPRICE || col == COL_CUSTOM ||
           col == COL_ALERTLOW || col == COL_ALERTHIGH;
}

void CDemoGrid::OnCharTyped(UINT* key, bool) {
    // Other keys start an edit seeded with the typed key. Tab, Escape, Enter and Backspace do not.
    if (*key != VK_TAB && *key != VK_ESCAPE && *key != VK_RETURN && *key != VK_BACK)
        BeginEditWithKey(*key);
}

void CDemoGrid::OnCellDblClick(int col, long row, RECT*, POINT*, bool) {
    if (row >= 0 && Editable(col))
        BeginEdit();
}

bool CDemoGrid::OnBeginCellEdit(int col, long row, CWnd*) {
    // Every attempt is logged, even refused ones. Edits are allowed only in data rows of the
    // editable columns.
    m_log.push_back("begin " + std::to_string(col) + " " + std::to_string(row));
    return row >= 0 && Editable(col);
}

bool CDemoGrid::OnEndCellEdit(int col, long row, CWnd*, LPCTSTR text, bool cancelled) {
    m_log.push_back("end " + std::to_string(col) + " " + std::to_string(row) + " " + text +
                    (cancelled ? " cancelled" : ""));
    int index = RowIndexOf(row);
    // A row without a Link accepts the edit and changes nothing.
    if (index < 0)
        return true;
    Row& r = m_rows[static_cast<size_t>(index)];
    const std::string s = text;
    switch (col) {
    case COL_SYMBOL:
        // An empty symbol is ignored and the old one stays.
        if (!s.empty())
            r.symbol = s;
        break;
    case COL_DATE:
    case COL_SELLDATE: {
        double d = 0;
        // An empty date clears it to 0. Text that cannot be parsed returns false, so the edit is
        // not accepted.
        if (!s.empty()) {
            COleDateTime t;
            if (!t.ParseDateTime(s.c_str()))
                return false; // the editor stays open
            d = t.m_dt;
        }
        (col == COL_DATE ? r.date : r.sellDate) = d;
        break;
    }
    case COL_PRICE:
        r.price = UGParseNumber(s);
        break;
    case COL_QTY:
        r.qty = UGParseNumber(s);
        break;
    case COL_SELLPRICE:
        r.sellPrice = UGParseNumber(s);
        break;
    case COL_ALERTLOW:
        r.alertLow = UGParseNumber(s);
        break;
    case COL_ALERTHIGH:
        r.alertHigh = UGParseNumber(s);
        break;
    case COL_CUSTOM:
        r.custom = s;
        break;
    }
    RedrawRow(row);
    return true;
}

bool CDemoGrid::OnCellTypeEvent(long type, int col, long row, long msg, LONG_PTR param) {
    int index = RowIndexOf(row);
    // Returns false for a row without a Link, and no redraw happens.
    if (index < 0)
        return false;
    Row& r = m_rows[static_cast<size_t>(index)];
    if (type == m_nDatePickerIndex && msg == UGCT_DATETIMEPICKED) {
        auto* notify = reinterpret_cast<UGDateTimePickerNotify*>(param);
        // The picker's text is set to the grid's date format. The date goes to the purchase date
        // for COL_DATE and to the sell date for any other column.
        notify->m_strText = COleDateTime(notify->m_date).Format("%d-%b-%y");
        (col == COL_DATE ? r.date : r.sellDate) = notify->m_date;
        m_lastPickedDate = notify->m_date;
        m_lastPickedRow = row;
    } else if (type == UGCT_DROPLIST && msg == UGCT_DROPLISTSELECT) {
        // For this message the param points to the chosen string.
        r.source = *reinterpret_cast<std::string*>(param);
    } else if (type == UGCT_CHECKBOX) {
        r.isShort = param == 1;
    }
    // Redraws this row and up to ten rows below it, stopping at the last row.
    RedrawRange(0, row, GetColumnCount() - 1, std::min(row + 10, GetRowCount() - 1));
    return true;
}

std::string CDemoGrid::CopySelection() {
    std::vector<std::pair<int, long>> cells;
    int col;
    long row;
    for (int rc = GetFirstSelectedCell(&col, &row); rc == UG_SUCCESS;
         rc = GetNextSelectedCell(&col, &row))
        cells.push_back({col, row});
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells[i].second == cells[i - 1].second ? "\t" : "\n";
        CUGCell cell;
        ReadCell(cells[i].first, cells[i].second, &cell);
        text += cell.GetText();
    }
    CopyTextToClipboard(text);
    // The selection is cleared after copying.
    ClearSelections();
    return text;
}

bool CDemoGrid::OnPopupOpening(int, long, int) {
    // Replaces the whole menu with a single Copy item, id 1000, which OnPopupCommand handles.
    EmptyMenu();
    AddMenuItem(1000, "Copy");
    return true;
}

void CDemoGrid::OnPopupCommand(int, long, int, UINT item) {
    if (item == 1000)
        CopySelection();
}

void CDemoGrid::OnCurrentRowChanged(long, long) {
    // Repaints both headings so that Highlight can redo their row and column marks.
    m_CUGTopHdg->Invalidate();
    m_CUGSideHdg->Invalidate();
}

void CDemoGrid::OnCurrentColumnChanged(int, int) {
    m_CUGTopHdg->Invalidate();
    m_CUGSideHdg->Invalidate();
}

void CDemoGrid::OnCornerButtonClick(int updn, RECT*, POINT*, bool processed) {
    // Acts only on the button's release and when nothing else has handled it. It selects every
    // cell and repaints the headings.
    if (!updn && !processed) {
        SelectRange(0, 0, GetColumnCount() - 1, GetRowCount() - 1);
        m_CUGTopHdg->Invalidate();
        m_CUGSideHdg->Invalidate();
    }
}

COLORREF CDemoGrid::GetDefaultBackColor(int) {
    return RGB(255, 255, 255);
}

void CDemoGrid::DrawFocusRectangle(CDC* dc, RECT* rect) {
    RECT r = *rect;
    // The right and bottom edges are pulled in by one pixel before the focus rectangle is drawn.
    r.right -= 1;
    r.bottom -= 1;
    dc->DrawFocusRect(r);
}
