// The column model of one grid: the columns it can show, each bound to a catalogue field, in
// creation order; which are shown and where; widths, formats, cell types and editable flags.
// It writes and reads the two layout strings a document keeps (placement and widths), and
// their stored form, and the heading lists of the Customize command. Headless; the grid it
// fills is CDGridBase.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFieldCatalog;
class CUGCellFormat;
class CDGridBase;

// Lists of column headings, in order.
using CStringList = std::vector<std::string>;

// Widths beyond this (a layout string from elsewhere) are not taken.
constexpr int GRIDCOLUMN_MAX_WIDTH = 4096;

class CGridColumn {
public:
    CGridColumn(std::string strHeading, int nFieldId, int nStyle, int nDecimals,
                CUGCellFormat* pFormat, int nWidth, int nPosition);

    const std::string& GetHeading() const { return m_strHeading; }
    int GetPosition() const { return m_nPosition; }
    int GetDecimals() const { return m_nDecimals; }
    int GetStyle() const { return m_nStyle; }
    int GetWidth() const { return m_nWidth; }
    CUGCellFormat* GetFormat() const { return m_pFormat; }
    int GetCellType() const { return m_nCellType; }
    int GetFieldId() const { return m_nFieldId; }
    bool IsEditable() const { return m_bEditable; }
    bool IsOptional() const { return m_bOptional; }

    void SetPosition(int nPosition) { m_nPosition = nPosition; }
    void SetWidth(int nWidth) { m_nWidth = nWidth; }
    void SetCellType(int nCellType) { m_nCellType = nCellType; }
    void SetEditable(bool bEditable) { m_bEditable = bEditable; }
    void SetOptional(bool bOptional) { m_bOptional = bOptional; }
    // Optional and hidden.
    void MarkOptional() {
        m_bOptional = true;
        m_nPosition = -1;
    }

private:
    std::string m_strHeading;
    int m_nPosition;
    // A text column's decimals are its alignment: -2 right, -3 centre, others left.
    int m_nDecimals;
    // 1 text, 2 number, 4 date, 6 number with bracketed negatives.
    int m_nStyle;
    int m_nWidth;
    CUGCellFormat* m_pFormat;
    // -1 none, 1 the grid's date picker, other values a registered cell-type index.
    int m_nCellType = -1;
    int m_nFieldId;
    bool m_bEditable = false;
    bool m_bOptional = false;
};

class CGridColumnSet {
public:
    CGridColumnSet() = default;
    CGridColumnSet(const CGridColumnSet&) = delete;
    CGridColumnSet& operator=(const CGridColumnSet&) = delete;

    // Building. The catalogue is not owned. Optional columns must come after all others.
    void SetCatalog(const CFieldCatalog* pCatalog) { m_pCatalog = pCatalog; }
    void SetLockedColumns(int nCount);
    int GetLockedColumns() const { return m_nLockedColumns; }
    // The new column, or null (nothing added) without a catalogue or for a field the
    // catalogue does not hold, or one that already has a column.
    CGridColumn* AddColumn(int nFieldId, CUGCellFormat* pFormat, int nWidth);
    CGridColumn* AddOptionalColumn(int nFieldId, CUGCellFormat* pFormat, int nWidth);
    // Ignored for a field without a column.
    void SetColumnCellType(int nFieldId, int nCellType);
    void SetColumnEditable(int nFieldId);

    // Queries.
    bool IsColumnEditable(int nFieldId) const;
    int GetFieldDisplayStyle(int nFieldId) const;
    // Display position of the field's column, -1 when hidden or without a column.
    int GetFieldPosition(int nFieldId) const;
    // Field shown at a display position, -1 when none.
    int GetFieldAtPosition(int nPosition) const;
    int GetColumnCount() const { return static_cast<int>(m_arrColumns.size()); }
    int GetShownCount() const { return static_cast<int>(m_positionMap.size()); }
    // Creation order; null out of range.
    const CGridColumn* GetColumn(int nIndex) const;
    const CGridColumn* FindColumn(int nFieldId) const;

    // Makes the grid's columns those of the layout.
    void ApplyToGrid(CDGridBase* pGrid) const;
    // The width now in effect at a display position (the grid reports every change).
    void RecordColumnWidth(int nPosition, int* pWidth);

    // "X" and the shown field ids in display order, "," between; "" when nothing is shown.
    std::string FormatPlacement() const;
    // Reads the "X" form or the pair form ("id;position" items); an inconsistent result
    // gives the default layout.
    void ParsePlacement(const std::string& strText);
    // "id;width" items, "," between, for every column with a width, in creation order.
    std::string FormatWidths() const;
    void ParseWidths(const std::string& strText);
    // The layout as a document stores it: the placement and the widths, each hex-coded (the
    // values of the "ColumnSettings" and "ColumnWidths" elements).
    std::pair<std::string, std::string> EncodeLayout() const;
    // Reads one stored value over the layout: a placement (bSettings) or widths, hex-coded;
    // the text is taken up to its first zero byte.
    void DecodeLayout(bool bSettings, const std::string& strValue);

    // Headings for the Customize dialog: shown (display order, locked columns left out),
    // hidden, and all ("~" marks an optional column).
    void GetCustomizeLists(CStringList& hidden, CStringList& shown, CStringList& all) const;
    void ApplyCustomizeLists(const CStringList& hidden, const CStringList& shown);

    // Makes the positions consistent (0..k-1 for the shown columns, each once, the locked
    // columns first), or restores the default layout.
    void NormalizePositions();

private:
    CGridColumn* Find(int nFieldId) const;
    CGridColumn* FindHeading(const std::string& strHeading) const;
    void SetDefaultLayout();

    const CFieldCatalog* m_pCatalog = nullptr;
    int m_nLockedColumns = 0;
    std::map<int, int> m_positionMap;
    std::vector<std::unique_ptr<CGridColumn>> m_arrColumns;
    std::map<int, CGridColumn*> m_fieldMap;
};
