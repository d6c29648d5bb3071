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

    void SetDataType(short type) { Set(m_nDataType, type, UGCELL_DATATYPE_SET); }
    short GetDataType() const {
        return Get(m_nDataType, UGCELL_DATATYPE_SET, short(UGCELLDATA_STRING));
    }
    void SetDecimals(int decimals) { Set(m_nDecimals, decimals, UGCELL_DECIMALS_SET); }
    int GetDecimals() const { return Get(m_nDecimals, UGCELL_DECIMALS_SET); }
    void SetAlignment(short alignment) { Set(m_nAlignment, alignment, UGCELL_ALIGNMENT_SET); }
    short GetAlignment() const { return Get(m_nAlignment, UGCELL_ALIGNMENT_SET); }

    void SetTextColor(COLORREF color) { Set(m_textColor, color, UGCELL_TEXTCOLOR_SET); }
    COLORREF GetTextColor() const {
        return Get(m_textColor, UGCELL_TEXTCOLOR_SET, GetSysColor(COLOR_WINDOWTEXT));
    }
    void SetBackColor(COLORREF color) { Set(m_backColor, color, UGCELL_BACKCOLOR_SET); }
    COLORREF GetBackColor() const {
        return Get(m_backColor, UGCELL_BACKCOLOR_SET, GetSysColor(COLOR_WINDOW));
    }
    // The colours used while the cell is selected.
    void SetHTextColor(COLORREF color) { Set(m_hTextColor, color, UGCELL_HTEXTCOLOR_SET); }
    COLORREF GetHTextColor() const {
        return Get(m_hTextColor, UGCELL_HTEXTCOLOR_SET, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    void SetHBackColor(COLORREF color) { Set(m_hBackColor, color, UGCELL_HBACKCOLOR_SET); }
    COLORREF GetHBackColor() const {
        return Get(m_hBackColor, UGCELL_HBACKCOLOR_SET, GetSysColor(COLOR_HIGHLIGHT));
    }

    // Fonts and pens are not owned by the cell.
    void SetFont(CFont* font) { Set(m_pFont, font, UGCELL_FONT_SET); }
    CFont* GetFont() const { return Get(m_pFont, UGCELL_FONT_SET); }
    void SetBorder(short style) { Set(m_nBorder, style, UGCELL_BORDERSTYLE_SET); }
    short GetBorder() const { return Get(m_nBorder, UGCELL_BORDERSTYLE_SET); }
    void SetBorderColor(CPen* pen) { Set(m_pBorderPen, pen, UGCELL_BORDERCOLOR_SET); }
    CPen* GetBorderColor() const { return Get(m_pBorderPen, UGCELL_BORDERCOLOR_SET); }

    void SetCellType(long index) { Set(m_nCellType, index, UGCELL_CELLTYPE_SET); }
    long GetCellType() const { return Get(m_nCellType, UGCELL_CELLTYPE_SET); }
    void SetCellTypeEx(long style) { Set(m_nCellTypeEx, style, UGCELL_CELLTYPEEX_SET); }
    long GetCellTypeEx() const { return Get(m_nCellTypeEx, UGCELL_CELLTYPEEX_SET); }
    void SetParam(long param) { Set(m_nParam, param, UGCELL_PARAM_SET); }
    long GetParam() const { return Get(m_nParam, UGCELL_PARAM_SET); }
    // The format is not owned by the cell.
    void SetFormatClass(CUGCellFormat* format) { Set(m_pFormat, format, UGCELL_FORMAT_SET); }
    CUGCellFormat* GetFormatClass() const { return Get(m_pFormat, UGCELL_FORMAT_SET); }
    // A second text: the items of a drop list, each followed by "\n".
    void SetLabelText(const std::string& text) { Set(m_strLabel, text, UGCELL_LABEL_SET); }
    std::string GetLabelText() const { return Get(m_strLabel, UGCELL_LABEL_SET); }
    void SetReadOnly(bool readOnly) { Set(m_bReadOnly, readOnly, UGCELL_READONLY_SET); }
    bool GetReadOnly() const { return Get(m_bReadOnly, UGCELL_READONLY_SET); }

    // A zeroed block owned by the cell, copied with it and freed with it. A new allocation
    // replaces the old block.
    void* AllocExtraMem(long length);
    void* GetExtraMemPtr() { return m_extra.empty() ? nullptr : m_extra.data(); }
    const void* GetExtraMemPtr() const { return m_extra.empty() ? nullptr : m_extra.data(); }
    long GetExtraMemSize() const { return static_cast<long>(m_extra.size()); }
    void ClearExtraMem();

private:
    // A property's value and its set mark.
    template <class T, class V> void Set(T& member, const V& value, long flag) {
        member = value;
        m_flags |= flag;
    }
    template <class T> T Get(const T& member, long flag, T unset = T()) const {
        return IsPropertySet(flag) ? member : unset;
    }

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
