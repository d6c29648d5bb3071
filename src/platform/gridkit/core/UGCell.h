// One cell's properties, each with a set mark, and the cell format hook.
#pragma once

#include "platform/gridkit/core/UGGdi.h"

#include <string>
#include <vector>

class CUGCell;

// Turns a cell's value into the text shown. The kit calls FormatCellText for every cell read
// for display that carries a format, after the grid's OnPrepareCell.
class CUGCellFormat {
public:
    virtual ~CUGCellFormat() = default;
    virtual void FormatCellText(CUGCell* cell);
};

// Set marks, one per property (IsPropertySet).
enum : long {
    UGCELL_TEXT_SET = 0x00001,
    UGCELL_NUMBER_SET = 0x00002,
    UGCELL_DATATYPE_SET = 0x00004,
    UGCELL_DECIMALS_SET = 0x00008,
    UGCELL_ALIGNMENT_SET = 0x00010,
    UGCELL_TEXTCOLOR_SET = 0x00020,
    UGCELL_BACKCOLOR_SET = 0x00040,
    UGCELL_HTEXTCOLOR_SET = 0x00080,
    UGCELL_HBACKCOLOR_SET = 0x00100,
    UGCELL_FONT_SET = 0x00200,
    UGCELL_BORDERSTYLE_SET = 0x00400,
    UGCELL_BORDERCOLOR_SET = 0x00800,
    UGCELL_CELLTYPE_SET = 0x01000,
    UGCELL_CELLTYPEEX_SET = 0x02000,
    UGCELL_PARAM_SET = 0x04000,
    UGCELL_FORMAT_SET = 0x08000,
    UGCELL_EXTRAMEM_SET = 0x10000,
    UGCELL_LABEL_SET = 0x20000,
    UGCELL_READONLY_SET = 0x40000,
};

// A cell holds a text and a number; its data type says which one is its value. SetText makes
// it a text cell, SetNumber a number cell (a date, currency or other non-text type stays).
// A number cell's text is made from the number when read: its decimals, else up to 20
// decimals with trailing zeros dropped, with the C library locale's decimal point and
// grouping. Unset properties read as 0, null or the system colour.
class CUGCell {
public:
    CUGCell() = default;
    CUGCell(const CUGCell&) = default;
    CUGCell& operator=(const CUGCell&) = default;

    // Every property cleared.
    void ClearAll();
    void CopyInfoFrom(const CUGCell* source) { *this = *source; }
    // Only the properties the source has set are copied.
    void AddInfoFrom(const CUGCell* source);
    bool IsPropertySet(long flag) const { return (m_flags & flag) != 0; }
    long GetPropertyFlags() const { return m_flags; }
    // Removes one or more set marks; the properties read as unset again.
    void ClearPropertySetFlag(long flags) { m_flags &= ~flags; }

    void SetText(LPCTSTR text) { SetText(std::string(text ? text : "")); }
    void SetText(const std::string& text);
    std::string GetText() const;
    int GetTextLength() const { return static_cast<int>(GetText().size()); }

    void SetNumber(double number);
    // The value as a number: a text cell's text read as a number, 0 without a value.
    double GetNumber() const;
    // UG_SUCCESS with the number, UG_ERROR when the cell has no value.
    int GetNumber(double* number) const;

    void SetDataType(short type);
    short GetDataType() const;
    void SetDecimals(int decimals);
    int GetDecimals() const { return IsPropertySet(UGCELL_DECIMALS_SET) ? m_nDecimals : 0; }
    void SetAlignment(short alignment);
    short GetAlignment() const { return IsPropertySet(UGCELL_ALIGNMENT_SET) ? m_nAlignment : 0; }

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const;
    // The colours used while the cell is selected.
    void SetHTextColor(COLORREF color);
    COLORREF GetHTextColor() const;
    void SetHBackColor(COLORREF color);
    COLORREF GetHBackColor() const;

    // Fonts and pens are not owned by the cell.
    void SetFont(CFont* font);
    CFont* GetFont() const { return IsPropertySet(UGCELL_FONT_SET) ? m_pFont : nullptr; }
    void SetBorder(short style);
    short GetBorder() const { return IsPropertySet(UGCELL_BORDERSTYLE_SET) ? m_nBorder : 0; }
    void SetBorderColor(CPen* pen);
    CPen* GetBorderColor() const {
        return IsPropertySet(UGCELL_BORDERCOLOR_SET) ? m_pBorderPen : nullptr;
    }

    void SetCellType(long index);
    long GetCellType() const { return IsPropertySet(UGCELL_CELLTYPE_SET) ? m_nCellType : 0; }
    void SetCellTypeEx(long style);
    long GetCellTypeEx() const { return IsPropertySet(UGCELL_CELLTYPEEX_SET) ? m_nCellTypeEx : 0; }
    void SetParam(long param);
    long GetParam() const { return IsPropertySet(UGCELL_PARAM_SET) ? m_nParam : 0; }
    // The format is not owned by the cell.
    void SetFormatClass(CUGCellFormat* format);
    CUGCellFormat* GetFormatClass() const {
        return IsPropertySet(UGCELL_FORMAT_SET) ? m_pFormat : nullptr;
    }
    // A second text: the items of a drop list, each followed by "\n".
    void SetLabelText(const std::string& text);
    std::string GetLabelText() const { return IsPropertySet(UGCELL_LABEL_SET) ? m_strLabel : ""; }
    void SetReadOnly(bool readOnly);
    bool GetReadOnly() const { return IsPropertySet(UGCELL_READONLY_SET) && m_bReadOnly; }

    // A zeroed block owned by the cell, copied with it and freed with it. A new allocation
    // replaces the old block.
    void* AllocExtraMem(long length);
    void* GetExtraMemPtr() { return m_extra.empty() ? nullptr : m_extra.data(); }
    const void* GetExtraMemPtr() const { return m_extra.empty() ? nullptr : m_extra.data(); }
    long GetExtraMemSize() const { return static_cast<long>(m_extra.size()); }
    void ClearExtraMem();

private:
    long m_flags = 0;
    std::string m_strText;
    double m_dNumber = 0.0;
    short m_nDataType = UGCELLDATA_STRING;
    int m_nDecimals = 0;
    short m_nAlignment = 0;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_hTextColor = 0;
    COLORREF m_hBackColor = 0;
    CFont* m_pFont = nullptr;
    short m_nBorder = 0;
    CPen* m_pBorderPen = nullptr;
    long m_nCellType = 0;
    long m_nCellTypeEx = 0;
    long m_nParam = 0;
    CUGCellFormat* m_pFormat = nullptr;
    std::string m_strLabel;
    bool m_bReadOnly = false;
    std::vector<unsigned char> m_extra;
};

// A number as the kit shows it: decimals >= 0 fixes the decimals, -1 gives up to 20
// decimals without trailing zeros; point and grouping of the C library's current locale.
std::string UGFormatNumber(double number, int decimals);
// The same with the given point, separator and grouping (localeconv's form: a group size per
// byte from the right, the last repeating; empty: no grouping).
std::string UGFormatNumber(double number, int decimals, const std::string& point,
                           const std::string& separator, const std::string& grouping);
// Reads the leading number of a text as atof does, but always with "." as the point: blanks
// skipped, the longest valid prefix taken, 0 when no number begins the text.
double UGParseNumber(const std::string& text);
