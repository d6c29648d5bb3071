/*
 * Keeps each grid column as a CGridColumn owned in creation order, with two indexes over it:
 * m_fieldMap from field id to column, and m_positionMap from display position to creation index,
 * which holds shown columns only. A column's m_nPosition and m_positionMap must agree. The parsers
 * and the Customize apply path change positions on the columns and then call NormalizePositions,
 * which rebuilds the map or falls back to SetDefaultLayout. ApplyToGrid pushes the shown columns
 * into the grid in map order. The Format/Parse pairs turn placement and widths into the strings
 * that EncodeLayout and DecodeLayout hex-code.
 */
#include "grid/GridColumnSet.h"

#include "grid/DGridBase.h"
#include "grid/StringCodec.h"
#include "quotes/FieldCatalog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// A decimal integer as atoi reads it (blanks, a sign, the digits that follow; 0 when none),
// but saturated at the int range instead of overflowing.
int ReadInt(const std::string& text) {
    // Reading stops at the first non-digit, so "12ab" gives 12, and "" or "-" give 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The magnitude is capped at INT_MAX+1, so "-2147483648" still yields INT_MIN after the
        // sign, while a larger positive text such as "99999999999" is clamped to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The items of a layout string: the texts between ",", an empty text giving none.
std::vector<std::string> SplitItems(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    // An empty item between two commas is kept, so "1,,2" gives "1", "", "2" and the empty item
    // later reads as 0. A trailing comma adds no item, because start then reaches the end.
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// "a;b" read as two integers, a missing part as 0.
std::pair<int, int> ReadPair(const std::string& item) {
    // Only the first ';' splits the item, so "5;7;9" reads its second part "7;9" as 7.
    const size_t semi = item.find(';');
    if (semi == std::string::npos)
        return {ReadInt(item), 0};
    return {ReadInt(item.substr(0, semi)), ReadInt(item.substr(semi + 1))};
}

} // namespace

CGridColumn::CGridColumn(std::string strHeading, int nFieldId, int nStyle, int nDecimals,
                         CUGCellFormat* pFormat, int nWidth, int nPosition)
    : m_strHeading(std::move(strHeading)), m_nPosition(nPosition), m_nDecimals(nDecimals),
      m_nStyle(nStyle), m_nWidth(nWidth), m_pFormat(pFormat), m_nFieldId(nFieldId) {}

void CGridColumnSet::SetLockedColumns(int nCount) {
    // A negative count reads as no locked columns. A count above the column total is cut down only
    // where it is used, in ApplyToGrid and NormalizePositions.
    m_nLockedColumns = std::max(0, nCount);
}

CGridColumn* CGridColumnSet::AddColumn(int nFieldId, CUGCellFormat* pFormat, int nWidth) {
    const CFieldDef* def = m_pCatalog ? m_pCatalog->Find(nFieldId) : nullptr;
    // A field already in m_fieldMap is refused, so each field has at most one column.
    if (!def || m_fieldMap.count(nFieldId))
        return nullptr;
    // The creation index doubles as the display position, so columns added in order are shown left
    // to right.
    const int index = GetColumnCount();
    m_arrColumns.push_back(std::make_unique<CGridColumn>(def->GetShortName(), nFieldId,
                                                         def->GetDisplayStyle(), def->GetDecimals(),
                                                         pFormat, nWidth, index));
    CGridColumn* column = m_arrColumns.back().get();
    m_fieldMap[nFieldId] = column;
    m_positionMap[index] = index;
    return column;
}

CGridColumn* CGridColumnSet::AddOptionalColumn(int nFieldId, CUGCellFormat* pFormat, int nWidth) {
    CGridColumn* column = AddColumn(nFieldId, pFormat, nWidth);
    if (column) {
        // The map entry is erased and MarkOptional sets the position to -1, so map and column
        // agree that the column is hidden. The shown positions stay 0..k-1 only because optional
        // columns come after all regular ones.
        m_positionMap.erase(column->GetPosition());
        column->MarkOptional();
    }
    return column;
}

void CGridColumnSet::SetColumnCellType(int nFieldId, int nCellType) {
    if (CGridColumn* column = Find(nFieldId))
        column->SetCellType(nCellType);
}

void CGridColumnSet::SetColumnEditable(int nFieldId) {
    if (CGridColumn* column = Find(nFieldId))
        column->SetEditable(true);
}

CGridColumn* CGridColumnSet::Find(int nFieldId) const {
    auto it = m_fieldMap.find(nFieldId);
    return it == m_fieldMap.end() ? nullptr : it->second;
}

const CGridColumn* CGridColumnSet::FindColumn(int nFieldId) const {
    return Find(nFieldId);
}

const CGridColumn* CGridColumnSet::GetColumn(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetColumnCount())
        return nullptr;
    return m_arrColumns[static_cast<size_t>(nIndex)].get();
}

// This is a linear search in creation order, so with duplicate headings the first column wins.
CGridColumn* CGridColumnSet::FindHeading(const std::string& strHeading) const {
    for (const auto& column : m_arrColumns)
        if (column->GetHeading() == strHeading)
            return column.get();
    return nullptr;
}

bool CGridColumnSet::IsColumnEditable(int nFieldId) const {
    const CGridColumn* column = Find(nFieldId);
    return column && column->IsEditable();
}

int CGridColumnSet::GetFieldDisplayStyle(int nFieldId) const {
    const CGridColumn* column = Find(nFieldId);
    return column ? column->GetStyle() : -1;
}

int CGridColumnSet::GetFieldPosition(int nFieldId) const {
    const CGridColumn* column = Find(nFieldId);
    return column ? column->GetPosition() : -1;
}

int CGridColumnSet::GetFieldAtPosition(int nPosition) const {
    // The map holds shown positions only, so a hidden or out-of-range position gives -1.
    auto it = m_positionMap.find(nPosition);
    if (it == m_positionMap.end())
        return -1;
    return m_arrColumns[static_cast<size_t>(it->second)]->GetFieldId();
}

void CGridColumnSet::ApplyToGrid(CDGridBase* pGrid) const {
    // Only shown columns become grid columns: k is the number of entries in m_positionMap.
    const int k = GetShownCount();
    pGrid->SetUniformRowHeight(true);
    pGrid->SetColumnCount(k, true);
    for (int c = 0; c < k; ++c) {
        auto it = m_positionMap.find(c);
        if (it == m_positionMap.end())
            continue;
        const CGridColumn& column = *m_arrColumns[static_cast<size_t>(it->second)];
        pGrid->QuickSetText(c, -1, column.GetHeading());
        CUGCell cell;
        // The column default is read, changed and written back, so properties set on it elsewhere
        // survive.
        pGrid->GetColDefault(c, &cell);
        const int style = column.GetStyle();
        cell.SetDataType(static_cast<short>(style));
        // Number and bracketed styles take their decimals, right alignment and, if one is given,
        // their format object. Text columns use their decimals as an alignment code, so -3
        // centres.
        if (style == FIELDSTYLE_NUMBER || style == FIELDSTYLE_BRACKETNEG) {
            cell.SetDecimals(column.GetDecimals());
            cell.SetAlignment(UG_ALIGNRIGHT);
            if (column.GetFormat())
                cell.SetFormatClass(column.GetFormat());
        } else if (style == FIELDSTYLE_TEXT) {
            const int d = column.GetDecimals();
            cell.SetAlignment(d == -2 ? UG_ALIGNRIGHT : d == -3 ? UG_ALIGNCENTER : UG_ALIGNLEFT);
        }
        // Cell type 1 becomes the grid's own date picker index with its button hidden, -1 gives
        // the plain cell, and any other value is used as it stands.
        if (column.GetCellType() == -1) {
            cell.SetCellType(UGCT_NORMAL);
        } else if (column.GetCellType() == 1) {
            cell.SetCellType(pGrid->m_nDatePickerIndex);
            cell.SetCellTypeEx(UGCT_HIDEBUTTON);
        } else {
            cell.SetCellType(column.GetCellType());
        }
        pGrid->SetColDefault(c, &cell);
        // A width of -1 leaves the grid's own width in place.
        if (column.GetWidth() != -1)
            pGrid->SetColumnWidth(c, column.GetWidth());
    }
    // The locked count is capped at the shown count, so 3 locked columns in a 2-column layout lock
    // 2.
    if (m_nLockedColumns > 0)
        pGrid->SetLockedColumns(std::min(m_nLockedColumns, k));
}

void CGridColumnSet::RecordColumnWidth(int nPosition, int* pWidth) {
    auto it = m_positionMap.find(nPosition);
    // A position without a shown column, or a null width, is ignored.
    if (it != m_positionMap.end() && pWidth)
        m_arrColumns[static_cast<size_t>(it->second)]->SetWidth(*pWidth);
}

std::string CGridColumnSet::FormatPlacement() const {
    std::string text;
    // Positions are walked from 0 up to the first one without a map entry. After
    // NormalizePositions the map covers exactly 0..k-1, so shown fields 7, 2, 9 give "X7,2,9".
    for (int p = 0;; ++p) {
        const int field = GetFieldAtPosition(p);
        if (field == -1 && !m_positionMap.count(p))
            break;
        if (!text.empty())
            text += ',';
        text += std::to_string(field);
    }
    // ParsePlacement uses the "X" prefix to tell this form from the "id;position" pair form.
    return text.empty() ? text : "X" + text;
}

void CGridColumnSet::ParsePlacement(const std::string& strText) {
    if (!strText.empty() && strText[0] == 'X') {
        // In the "X" form every column starts hidden, and the listed ids take 0, 1, 2... in list
        // order. An id without a column takes no position, so "X7,99,9" puts 7 at 0 and 9 at 1.
        for (auto& column : m_arrColumns)
            column->SetPosition(-1);
        int counter = 0;
        for (const std::string& item : SplitItems(strText.substr(1)))
            if (CGridColumn* column = Find(ReadInt(item)))
                column->SetPosition(counter++);
    } else {
        // In the pair form only the listed columns move and the rest keep their positions; any
        // clash that results is left to NormalizePositions.
        for (const std::string& item : SplitItems(strText)) {
            const auto [id, position] = ReadPair(item);
            if (CGridColumn* column = Find(id))
                column->SetPosition(position);
        }
    }
    NormalizePositions();
}

std::string CGridColumnSet::FormatWidths() const {
    std::string text;
    for (const auto& column : m_arrColumns) {
        // Columns still at width -1 have no recorded width and are left out, so the text lists
        // only sized columns, as in "5;120,8;60".
        if (column->GetWidth() == -1)
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(column->GetFieldId()) + ";" + std::to_string(column->GetWidth());
    }
    return text;
}

void CGridColumnSet::ParseWidths(const std::string& strText) {
    for (const std::string& item : SplitItems(strText)) {
        const auto [id, width] = ReadPair(item);
        CGridColumn* column = Find(id);
        // A width no screen shows (or none but -1 below 0) leaves the column as it was.
        if (column && width >= -1 && width <= GRIDCOLUMN_MAX_WIDTH)
            column->SetWidth(width);
    }
    // Widths do not move columns, so this call only rebuilds m_positionMap, or restores the
    // default layout if the positions were already inconsistent.
    NormalizePositions();
}

std::pair<std::string, std::string> CGridColumnSet::EncodeLayout() const {
    return {EncodeString(FormatPlacement(), CODEC_HEX), EncodeString(FormatWidths(), CODEC_HEX)};
}

void CGridColumnSet::DecodeLayout(bool bSettings, const std::string& strValue) {
    // The placement and the widths are stored apart, so each stored value is decoded and parsed on
    // its own.
    if (bSettings)
        ParsePlacement(DecodeString(strValue, CODEC_HEX));
    else
        ParseWidths(DecodeString(strValue, CODEC_HEX));
}

void CGridColumnSet::GetCustomizeLists(CStringList& hidden, CStringList& shown,
                                       CStringList& all) const {
    // Shown headings start after the locked positions and stop at the first position with no map
    // entry.
    for (int p = m_nLockedColumns;; ++p) {
        auto it = m_positionMap.find(p);
        if (it == m_positionMap.end())
            break;
        shown.push_back(m_arrColumns[static_cast<size_t>(it->second)]->GetHeading());
    }
    // The hidden and all lists skip the first m_nLockedColumns creation indexes, the same indexes
    // that NormalizePositions treats as the locked columns.
    for (int i = m_nLockedColumns; i < GetColumnCount(); ++i) {
        const CGridColumn& column = *m_arrColumns[static_cast<size_t>(i)];
        all.push_back(column.IsOptional() ? "~" + column.GetHeading() : column.GetHeading());
        if (column.GetPosition() == -1)
            hidden.push_back(column.GetHeading());
    }
}

void CGridColumnSet::ApplyCustomizeLists(const CStringList& hidden, const CStringList& shown) {
    // Shown headings take consecutive positions after the locked ones. A heading with no column
    // still uses up a position and leaves a gap, and columns named in neither list keep their old
    // positions. Any gap or clash makes NormalizePositions fall back to the default layout.
    int counter = m_nLockedColumns;
    for (const std::string& heading : shown) {
        if (CGridColumn* column = FindHeading(heading))
            column->SetPosition(counter);
        ++counter;
    }
    // Hidden headings are applied after the shown ones, so a heading in both lists ends up hidden.
    for (const std::string& heading : hidden)
        if (CGridColumn* column = FindHeading(heading))
            column->SetPosition(-1);
    NormalizePositions();
}

void CGridColumnSet::SetDefaultLayout() {
    m_positionMap.clear();
    int next = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        CGridColumn& column = *m_arrColumns[static_cast<size_t>(i)];
        // Regular columns are shown in creation order and optional ones are hidden: three regular
        // and two optional columns give positions 0, 1, 2, -1, -1.
        if (column.IsOptional()) {
            column.SetPosition(-1);
        } else {
            column.SetPosition(next);
            m_positionMap[next++] = i;
        }
    }
}

void CGridColumnSet::NormalizePositions() {
    m_positionMap.clear();
    const int n = GetColumnCount();
    // Counted wide: positions come from documents and may be anything an int holds.
    long long hidden = 0, largest = 0;
    bool consistent = true;
    std::vector<char> taken(static_cast<size_t>(n), 0);
    for (const auto& column : m_arrColumns) {
        const int p = column->GetPosition();
        if (p == -1) {
            ++hidden;
        } else if (p < -1 || p >= n || taken[static_cast<size_t>(p)]) {
            consistent = false;
        } else {
            taken[static_cast<size_t>(p)] = 1;
            largest = std::max<long long>(largest, p);
        }
    }
    // The shown positions are distinct and within 0..n-1, so they form exactly 0..largest only
    // when the shown count n-hidden equals largest+1. With n=5, one hidden column and positions
    // 0,1,2,3 this holds. Positions 0,1,2,4 give 1+4+1=6 and the default layout. A layout with
    // every column hidden fails the check too.
    if (!consistent || hidden + largest + 1 != n) {
        SetDefaultLayout();
        return;
    }
    // The locked columns stay at the left, whatever the layout said; the other shown
    // columns keep their order after them.
    const int locked = std::min(m_nLockedColumns, n);
    // order maps each display position to the creation index shown there.
    std::vector<int> order(static_cast<size_t>(n - hidden), -1);
    for (int i = 0; i < n; ++i)
        if (m_arrColumns[static_cast<size_t>(i)]->GetPosition() >= 0)
            order[static_cast<size_t>(m_arrColumns[static_cast<size_t>(i)]->GetPosition())] = i;
    std::vector<int> placed;
    for (int i = 0; i < locked; ++i)
        placed.push_back(i);
    // Creation indexes below locked were placed already and are skipped here. With n=4, one locked
    // column and positions 2, 0, 1, -1, order is [1, 2, 0] and the positions become 0, 1, 2, -1.
    for (int index : order)
        if (index >= locked)
            placed.push_back(index);
    for (int p = 0; p < static_cast<int>(placed.size()); ++p) {
        m_arrColumns[static_cast<size_t>(placed[static_cast<size_t>(p)])]->SetPosition(p);
        m_positionMap[p] = placed[static_cast<size_t>(p)];
    }
}
