// The property cells of the Fields and Summary panes, over the docking kit's property line:
//   CkwProp          a typed value: formats numbers and dates itself and draws right-aligned
//   CTotalsProp      a CkwProp whose finished edit goes into the row its pane shows
//   CkwDateProp      the kit's date line with the same owner, field and edit state
//   CTotalsPropDate  a CkwDateProp with the same write-back (purchase and sell dates)
// Callers tell them apart with dynamic_cast; test for CTotalsPropDate first.
#pragma once

#include "display/EditRefusal.h"
#include "platform/dockkit/core/BCGPDateTimeProp.h"
#include "platform/dockkit/core/BCGPProp.h"

#include <string>

class CFieldDef;
class CFieldsPropList;
class CPalData;

// Format types: the catalogue's data types, and two of the cells' own.
constexpr int KWPROP_FORMAT_ONE_DECIMAL = 1;
constexpr int KWPROP_FORMAT_TEXT_LEFT = 11;

// The OLE date the date cells show for "no date" (1 January 1901); an edit turns it back
// into 0.
constexpr double KWPROP_NO_DATE = 367.0;

// A cell's value colour that is the list's own.
constexpr COLORREF KWPROP_LIST_COLOR = 0xFFFFFFFF;

class CkwProp : public CBCGPProp {
public:
    // A field's cell: its long name, format by its data type, editable as the catalogue says.
    CkwProp(const CFieldDef& field, const VARIANT& varValue, CFieldsPropList* pOwner);
    // A cell without a field (field id -1), never editable.
    CkwProp(const std::string& strName, const VARIANT& varValue, int nFormatType,
            CFieldsPropList* pOwner, const std::string& strDescr = std::string(),
            DWORD_PTR dwData = 0, const std::string& strEditMask = std::string(),
            const std::string& strEditTemplate = std::string(),
            const std::string& strValidChars = std::string());

    std::string FormatProperty() override;
    void OnDrawValue(CDC* pDC, CRect rect) override;

    int GetFieldId() const { return m_nFieldId; }
    int GetFormatType() const { return m_nFormatType; }
    bool IsEditing() const { return m_bEditing; }
    CFieldsPropList* GetOwner() const { return m_pOwner; }
    // Replaces the value when it differs from x; true when it did.
    bool UpdateNumber(double x);
    // The colour the value is drawn in: KWPROP_LIST_COLOR for the list's own.
    void SetValueColor(COLORREF clr);
    COLORREF GetValueColor() const;

    // The text of a value by format type, as the cell shows it.
    static std::string FormatNumber(double dValue, int nFormatType);

protected:
    int m_nFormatType;
    bool m_bEditing = false;
    CFieldsPropList* m_pOwner;
    int m_nFieldId;
    COLORREF m_clrValue = KWPROP_LIST_COLOR;
};

// A pane's date line: the kit's date cell with the owner, field and edit state a CkwProp
// keeps.
class CkwDateProp : public CBCGPDateTimeProp {
public:
    // A date-only cell with a drop-down calendar.
    CkwDateProp(const CFieldDef& field, const COleDateTime& date, CFieldsPropList* pOwner);

    int GetFieldId() const { return m_nFieldId; }
    bool IsEditing() const { return m_bEditing; }
    CFieldsPropList* GetOwner() const { return m_pOwner; }

protected:
    bool m_bEditing = false;
    CFieldsPropList* m_pOwner;
    int m_nFieldId;
};

// The write-back both editable cells share, over a plain line (CkwProp) or a date line
// (CkwDateProp); the base keeps m_pOwner, m_nFieldId and m_bEditing.
template <class Base> class CTotalsPropT : public Base {
public:
    using Base::Base;

    // Writes a confirmed edit into the owner's row, then posts WM_PFOLIO_ROWEDITED and
    // WM_PFOLIO_DATAREADY to its notice window. A dropped edit writes and posts nothing.
    bool OnEndEdit() override;
    // Ends an open edit without taking its text.
    void DropEdit();

protected:
    // Puts the finished value into the row, under its row set's lock; false when the value
    // asks for the row to be deleted instead.
    virtual bool PutValueInRow(CPalData& row) = 0;
    // Why the cell refused the typed text.
    virtual ERefusedEdit WhyRefused(const std::string& strText) const = 0;
};

extern template class CTotalsPropT<CkwProp>;
extern template class CTotalsPropT<CkwDateProp>;

class CTotalsProp : public CTotalsPropT<CkwProp> {
public:
    using CTotalsPropT<CkwProp>::CTotalsPropT;

    bool OnEdit(LPPOINT lptClick) override;
    bool PushChar(UINT nChar) override;
    // Refuses a typed number outside its field's range in the row field table (a negative
    // quantity, price or fee; a quantity a float cannot hold) rather than narrowing it.
    bool OnUpdateValue() override;

    // A field chosen from a list (the row field table's pick lists): its line opens even
    // where the catalogue does not make it editable.
    static bool IsPickList(int nFieldId);

protected:
    bool PutValueInRow(CPalData& row) override;
    ERefusedEdit WhyRefused(const std::string& strText) const override;
};

class CTotalsPropDate : public CTotalsPropT<CkwDateProp> {
public:
    // A date-only cell with a drop-down calendar; pOwner is never null.
    CTotalsPropDate(const CFieldDef& field, const COleDateTime& date, CFieldsPropList* pOwner);

    // Shows a date (KWPROP_NO_DATE or 0: none); the date control follows.
    void SetDate(const COleDateTime& date);

    // No date shows blank.
    std::string FormatProperty() override;
    bool OnEdit(LPPOINT lptClick) override;
    bool PushChar(UINT nChar) override;

protected:
    bool PutValueInRow(CPalData& row) override;
    ERefusedEdit WhyRefused(const std::string& strText) const override;
};
