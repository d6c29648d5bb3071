// One line of a property list: a group line, or a named value with its in-place edit.
//
// The value is a VARIANT (VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_DATE, VT_BSTR). A derived class
// changes what the list does by overriding the virtuals:
//   FormatProperty   the text shown for the value (and the text an edit starts with)
//   OnDrawValue      draws the value into the value column
//   OnEdit           asked to start an in-place edit; false refuses it
//   PushChar         a character typed while the line is current; false refuses it
//   OnEndEdit        ends the edit; the base turns the edited text into the value first and
//                    returns false, keeping the edit open, when the text is not a value
// An override calls the base operation to get the kit's behaviour.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <string>
#include <vector>

class CBCGPPropList;

class CBCGPProp {
    friend class CBCGPPropList;

public:
    // A group line: a caption over sub items. A value list shows the values of its sub items
    // joined in its own value column.
    explicit CBCGPProp(const std::string& strGroupName, DWORD_PTR dwData = 0,
                       bool bIsValueList = false);
    // A value line. The edit mask (D digit, d digit or blank, C letter, c letter or blank, A
    // letter or digit, a letter, digit or blank, * any character) and its template (the
    // mask's places as '_', other characters literal) constrain edited texts; valid
    // characters, when given, are the only ones that can be typed.
    CBCGPProp(const std::string& strName, const VARIANT& varValue,
              const std::string& strDescr = std::string(), DWORD_PTR dwData = 0,
              const std::string& strEditMask = std::string(),
              const std::string& strEditTemplate = std::string(),
              const std::string& strValidChars = std::string());
    virtual ~CBCGPProp();
    CBCGPProp(const CBCGPProp&) = delete;
    CBCGPProp& operator=(const CBCGPProp&) = delete;

    // ---- Virtual operations
    virtual void OnDrawName(CDC* pDC, CRect rect);
    virtual void OnDrawValue(CDC* pDC, CRect rect);
    virtual std::string FormatProperty();
    // lptClick: where the line was clicked (list coordinates), null from the keyboard.
    virtual bool OnEdit(LPPOINT lptClick);
    virtual bool PushChar(UINT nChar);
    virtual bool OnEndEdit();
    // Turns the edited text into the value; false when it is not one.
    virtual bool OnUpdateValue();
    virtual bool TextToVar(const std::string& strText);
    // The drop-down button of a pick list or a date was pressed.
    virtual void OnClickButton(CPoint point);
    virtual bool HasButton() const;
    virtual void SetValue(const VARIANT& varValue);
    virtual const VARIANT& GetValue() const { return m_varValue; }

    // ---- Name, description, data
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName, bool bRedraw = true);
    const std::string& GetDescription() const { return m_strDescr; }
    void SetDescription(const std::string& strDescr);
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR dwData) { m_dwData = dwData; }

    // ---- Value
    const VARIANT& GetOriginalValue() const { return m_varValueOrig; }
    void SetOriginalValue(const VARIANT& varValue);
    // The current value becomes the original one.
    void ResetOriginalValue();
    bool IsModified() const;

    // ---- State
    void Enable(bool bEnable = true);
    bool IsEnabled() const { return m_bEnabled; }
    // Off: the value cannot be typed; a pick list still offers its options.
    void AllowEdit(bool bAllow = true) { m_bAllowEdit = bAllow; }
    bool IsAllowEdit() const { return m_bAllowEdit; }
    bool IsSelected() const;
    bool IsInPlaceEditing() const { return m_bInPlaceEdit; }
    bool IsValueTruncated() const { return m_bValueIsTruncated; }
    // The name, as last drawn, did not fit its column.
    bool IsNameTruncated() const { return m_bNameIsTruncated; }

    // ---- Pick list
    // False for an empty option, or a repeated one when bInsertUnique.
    bool AddOption(const std::string& strOption, bool bInsertUnique = true);
    void RemoveAllOptions() { m_lstOptions.clear(); }
    int GetOptionCount() const { return static_cast<int>(m_lstOptions.size()); }
    // "" out of range.
    std::string GetOption(int nIndex) const;

    // ---- Groups
    // Takes ownership. False (and nothing owned) for null, for an item that already has a
    // parent or list, for the line itself or one of its ancestors, or when this is no group.
    bool AddSubItem(CBCGPProp* pProp);
    int GetSubItemsCount() const { return static_cast<int>(m_lstSubItems.size()); }
    CBCGPProp* GetSubItem(int nIndex) const;
    // Takes the item out; deleted (and pProp nulled) when bDelete.
    bool RemoveSubItem(CBCGPProp*& pProp, bool bDelete = true);
    CBCGPProp* GetParent() const { return m_pParent; }
    bool IsGroup() const { return m_bGroup; }
    bool IsValueList() const { return m_bIsValueList; }
    bool HasValueField() const { return !m_bGroup || m_bIsValueList; }
    bool IsExpanded() const { return m_bExpanded; }
    // Collapsing a group that holds the edit in progress ends that edit first; when the edit
    // refuses to end, the group stays open.
    void Expand(bool bExpand = true);
    // Every ancestor is expanded, so the line has a place in the list.
    bool IsParentExpanded() const;
    // 0 for the lines added to the list.
    int GetHierarchyLevel() const;

    // ---- Place in the list
    CBCGPPropList* GetPropList() const { return m_pWndList; }
    // The whole line in list coordinates; empty while not laid out.
    CRect GetRect() const { return m_Rect; }
    CRect GetNameRect() const;
    CRect GetValueRect() const;
    // The drop-down button at the right of the value, while the line is current.
    CRect GetButtonRect() const;
    void Redraw();

    // ---- The in-place edit, as the list's window sees it
    const std::string& GetEditText() const { return m_strEditText; }
    // The editor's text changed. False while no edit is open, or when typing is not allowed.
    bool SetEditText(const std::string& strText);
    // A choice from the pick list (it is typed into the edit).
    bool SelectOption(int nIndex);

protected:
    // The font and colour the list draws this line's value with.
    const CFont* GetValueFont() const;
    COLORREF GetValueTextColor() const;
    // Starts and closes the in-place edit; the list's window shows or hides its editor.
    bool BeginInPlaceEdit();
    void CloseInPlaceEdit();
    // Tells the list's window that the edit's text was changed here.
    void NotifyEditTextChanged();
    bool IsValidChar(UINT nChar) const;
    bool MatchesMask(const std::string& strText) const;

    std::string m_strName;
    VARIANT m_varValue;
    VARIANT m_varValueOrig;
    std::string m_strDescr;
    DWORD_PTR m_dwData = 0;
    std::string m_strEditMask;
    std::string m_strEditTempl;
    std::string m_strValidChars;

    bool m_bGroup = false;
    bool m_bIsValueList = false;
    bool m_bExpanded = true;
    bool m_bEnabled = true;
    bool m_bAllowEdit = true;
    bool m_bInPlaceEdit = false;
    bool m_bValueIsTruncated = false;
    bool m_bNameIsTruncated = false;

    std::vector<std::string> m_lstOptions;
    std::vector<CBCGPProp*> m_lstSubItems;
    CBCGPProp* m_pParent = nullptr;
    CBCGPPropList* m_pWndList = nullptr;
    CRect m_Rect;

    // The edit in progress: its text, the text it started with, and whether it is being
    // dropped (the value then stays as it is).
    std::string m_strEditText;
    std::string m_strEditStart;
    bool m_bEditCancelled = false;

private:
    void SetOwnerList(CBCGPPropList* pList);
};

// The texts of values (in BCGPPropValues.cpp).

// Reads the text of a number as the kit shows and users type it: blanks around it, a sign
// or brackets for a negative value, "," between groups of three digits, "." before the
// decimals, an exponent. An empty text is 0. False for anything else (and for infinities).
bool BCGPParseNumber(const std::string& strText, double& dResult);
// The kit's text of a value: numbers in the shortest form that reads back the same, dates in
// the user's short date form, texts as they are.
std::string BCGPFormatVariant(const VARIANT& var);
// A VARIANT read as a double: numbers and dates as they are, texts parsed; 0 for an empty
// value, NaN for anything that is no number.
double BCGPVariantToDouble(const VARIANT& var);
