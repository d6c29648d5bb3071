/*
 * Implements one line of a property list: a name, a VARIANT value with an original value used to
 * detect modification, pick-list options, an edit mask, and a tree of sub-items it owns. An edit
 * runs BeginInPlaceEdit, which takes a text snapshot; then PushChar, SetEditText or SelectOption
 * change m_strEditText. OnEndEdit then checks the mask, converts the text with TextToVar, closes
 * the edit and tells the list when the value changed. SetOwnerList makes a whole subtree share one
 * list pointer, and every call to the list for redraw, layout or edit news is skipped while that
 * pointer is null.
 */
#include "platform/dockkit/core/BCGPProp.h"

#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/ole/OleDateTime.h"
#include "platform/text/StrHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Values of different types never compare equal, and types not listed compare unequal even to
// themselves. Two NaN doubles count as equal.
bool VariantEquals(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I2:
        return a.iVal == b.iVal;
    case VT_I4:
        return a.lVal == b.lVal;
    case VT_R8:
        return a.dblVal == b.dblVal || (std::isnan(a.dblVal) && std::isnan(b.dblVal));
    case VT_DATE:
        return a.date == b.date;
    case VT_BSTR:
        return BstrToString(a.bstrVal) == BstrToString(b.bstrVal);
    default:
        return false;
    }
}

// Upper-case mask codes require a digit, letter or alphanumeric character; the lower-case codes
// also accept a space. '*' accepts any byte from 0x20 up.
bool MaskCharMatches(char mask, char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (mask) {
    case 'D':
        return std::isdigit(u);
    case 'd':
        return std::isdigit(u) || c == ' ';
    case 'C':
        return std::isalpha(u);
    case 'c':
        return std::isalpha(u) || c == ' ';
    case 'A':
        return std::isalnum(u);
    case 'a':
        return std::isalnum(u) || c == ' ';
    case '*':
        return u >= 0x20;
    default:
        return false;
    }
}

bool IsMaskChar(char c) {
    return c == 'D' || c == 'd' || c == 'C' || c == 'c' || c == 'A' || c == 'a' || c == '*';
}

// An integral number within [lo, hi].
bool ParseInteger(const std::string& text, double lo, double hi, double& out) {
    double d = 0;
    // "3.5" fails as not whole; "40000" fails the VT_I2 range of -32768 to 32767.
    if (!BCGPParseNumber(text, d) || d != std::trunc(d) || d < lo || d > hi)
        return false;
    out = d;
    return true;
}

} // namespace

// ---- Construction

CBCGPProp::CBCGPProp(const std::string& strGroupName, DWORD_PTR dwData, bool bIsValueList)
    : m_strName(strGroupName), m_dwData(dwData), m_bGroup(true), m_bIsValueList(bIsValueList) {
    // A group line starts with empty value and original, so it reads as unmodified.
    VariantInit(&m_varValue);
    VariantInit(&m_varValueOrig);
}

CBCGPProp::CBCGPProp(const std::string& strName, const VARIANT& varValue,
                     const std::string& strDescr, DWORD_PTR dwData, const std::string& strEditMask,
                     const std::string& strEditTemplate, const std::string& strValidChars)
    : m_strName(strName), m_strDescr(strDescr), m_dwData(dwData), m_strEditMask(strEditMask),
      m_strEditTempl(strEditTemplate), m_strValidChars(strValidChars) {
    VariantInit(&m_varValue);
    VariantInit(&m_varValueOrig);
    // The value and the original start as equal copies, so IsModified is false until the value
    // changes.
    VariantCopy(&m_varValue, &varValue);
    VariantCopy(&m_varValueOrig, &varValue);
}

CBCGPProp::~CBCGPProp() {
    // The line owns its sub-items and deletes them with itself.
    for (CBCGPProp* p : m_lstSubItems)
        delete p;
    VariantClear(&m_varValue);
    VariantClear(&m_varValueOrig);
}

void CBCGPProp::SetOwnerList(CBCGPPropList* pList) {
    m_pWndList = pList;
    // Recursion keeps every line of the subtree pointing at the same list.
    for (CBCGPProp* p : m_lstSubItems)
        p->SetOwnerList(pList);
}

// ---- Name and value

void CBCGPProp::SetName(const std::string& strName, bool bRedraw) {
    m_strName = strName;
    if (bRedraw)
        Redraw();
}

void CBCGPProp::SetDescription(const std::string& strDescr) {
    m_strDescr = strDescr;
}

void CBCGPProp::SetValue(const VARIANT& varValue) {
    VariantCopy(&m_varValue, &varValue);
    // An open edit that the user has not typed into follows the new value.
    if (m_bInPlaceEdit && m_strEditText == m_strEditStart) {
        m_strEditText = m_strEditStart = FormatProperty();
        NotifyEditTextChanged();
    }
    Redraw();
}

void CBCGPProp::SetOriginalValue(const VARIANT& varValue) {
    VariantCopy(&m_varValueOrig, &varValue);
}

void CBCGPProp::ResetOriginalValue() {
    // Takes the current value as the new baseline, so IsModified becomes false.
    VariantCopy(&m_varValueOrig, &m_varValue);
    Redraw();
}

bool CBCGPProp::IsModified() const {
    return !VariantEquals(m_varValue, m_varValueOrig);
}

void CBCGPProp::Enable(bool bEnable) {
    m_bEnabled = bEnable;
    Redraw();
}

bool CBCGPProp::IsSelected() const {
    return m_pWndList && m_pWndList->GetCurSel() == this;
}

// ---- Options

bool CBCGPProp::AddOption(const std::string& strOption, bool bInsertUnique) {
    if (strOption.empty())
        return false;
    // The duplicate check runs only when requested, and it compares case-sensitively.
    if (bInsertUnique &&
        std::find(m_lstOptions.begin(), m_lstOptions.end(), strOption) != m_lstOptions.end())
        return false;
    m_lstOptions.push_back(strOption);
    return true;
}

std::string CBCGPProp::GetOption(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetOptionCount())
        return std::string();
    return m_lstOptions[static_cast<size_t>(nIndex)];
}

// ---- Groups

bool CBCGPProp::AddSubItem(CBCGPProp* pProp) {
    // Rejects a null item, a parent that is not a group, and an item already attached to a parent
    // or a list.
    if (!pProp || !m_bGroup || pProp->m_pParent || pProp->m_pWndList)
        return false;
    // Refuses an item that is this line or one of its ancestors, which would make a cycle.
    for (const CBCGPProp* p = this; p; p = p->m_pParent)
        if (p == pProp)
            return false;
    pProp->m_pParent = this;
    // The new sub-item and its subtree take this line's list.
    pProp->SetOwnerList(m_pWndList);
    m_lstSubItems.push_back(pProp);
    if (m_pWndList)
        m_pWndList->AdjustLayout();
    return true;
}

CBCGPProp* CBCGPProp::GetSubItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSubItemsCount())
        return nullptr;
    return m_lstSubItems[static_cast<size_t>(nIndex)];
}

bool CBCGPProp::RemoveSubItem(CBCGPProp*& pProp, bool bDelete) {
    // Searches the direct children first, then each child's subtree in turn. When bDelete is set,
    // the caller's pointer comes back null.
    auto it = std::find(m_lstSubItems.begin(), m_lstSubItems.end(), pProp);
    if (it == m_lstSubItems.end()) {
        for (CBCGPProp* p : m_lstSubItems)
            if (p->RemoveSubItem(pProp, bDelete))
                return true;
        return false;
    }
    CBCGPPropList* pList = m_pWndList;
    // The list hears of the removal while the item is still attached.
    if (pList)
        pList->OnPropDeleting(pProp);
    m_lstSubItems.erase(it);
    pProp->m_pParent = nullptr;
    pProp->SetOwnerList(nullptr);
    if (bDelete) {
        delete pProp;
        pProp = nullptr;
    }
    if (pList)
        pList->AdjustLayout();
    return true;
}

void CBCGPProp::Expand(bool bExpand) {
    if (!m_bGroup || m_bExpanded == bExpand)
        return;
    // Before collapsing, ends an edit inside the group and refuses to collapse if that edit cannot
    // end. It also moves a selection inside the group onto the group itself.
    if (!bExpand && m_pWndList) {
        auto inside = [this](const CBCGPProp* p) {
            // Starts from the item's parent, so the group itself does not count as inside.
            for (p = p ? p->m_pParent : nullptr; p; p = p->m_pParent)
                if (p == this)
                    return true;
            return false;
        };
        if (inside(m_pWndList->GetEditedItem()) && !m_pWndList->EndEditItem(true))
            return;
        if (inside(m_pWndList->GetCurSel()))
            m_pWndList->SetCurSel(this);
    }
    m_bExpanded = bExpand;
    if (m_pWndList) {
        m_pWndList->AdjustLayout();
        m_pWndList->RedrawWindow();
    }
}

bool CBCGPProp::IsParentExpanded() const {
    for (const CBCGPProp* p = m_pParent; p; p = p->m_pParent)
        if (!p->m_bExpanded)
            return false;
    return true;
}

int CBCGPProp::GetHierarchyLevel() const {
    int level = 0;
    for (const CBCGPProp* p = m_pParent; p; p = p->m_pParent)
        ++level;
    return level;
}

// ---- Place in the list

CRect CBCGPProp::GetNameRect() const {
    if (m_Rect.IsRectEmpty() || !m_pWndList)
        return CRect();
    // The name part spans the list's left column width from the line's left edge.
    return CRect(m_Rect.left, m_Rect.top, m_Rect.left + m_pWndList->GetLeftColumnWidth(),
                 m_Rect.bottom);
}

CRect CBCGPProp::GetValueRect() const {
    if (m_Rect.IsRectEmpty() || !m_pWndList || !HasValueField())
        return CRect();
    // The value part starts one pixel past the left column and stops one pixel above the bottom.
    return CRect(m_Rect.left + m_pWndList->GetLeftColumnWidth() + 1, m_Rect.top, m_Rect.right,
                 m_Rect.bottom - 1);
}

CRect CBCGPProp::GetButtonRect() const {
    CRect value = GetValueRect();
    if (value.IsRectEmpty() || !HasButton())
        return CRect();
    // The button is a square at the right end, as wide as the value rectangle is high, or narrower
    // when the rectangle is narrower.
    const int side = std::min(value.Height(), value.Width());
    return CRect(value.right - side, value.top, value.right, value.bottom);
}

void CBCGPProp::Redraw() {
    if (m_pWndList)
        m_pWndList->InvalidateProp(this);
}

const CFont* CBCGPProp::GetValueFont() const {
    return m_pWndList ? m_pWndList->GetDrawFont() : nullptr;
}

COLORREF CBCGPProp::GetValueTextColor() const {
    return m_pWndList ? m_pWndList->GetDrawTextColor() : RGB(0, 0, 0);
}

// ---- Drawing and text

void CBCGPProp::OnDrawName(CDC* pDC, CRect rect) {
    rect.DeflateRect(3, 0);
    pDC->DrawText(m_strName, rect,
                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
                  GetValueFont(), GetValueTextColor());
    // Records whether the full name is wider than the space, so the text was cut with an ellipsis.
    m_bNameIsTruncated = pDC->GetTextExtent(m_strName, GetValueFont()).cx > rect.Width();
}

void CBCGPProp::OnDrawValue(CDC* pDC, CRect rect) {
    if (!HasValueField())
        return;
    const std::string text = FormatProperty();
    rect.DeflateRect(3, 0);
    const CFont* font = GetValueFont();
    pDC->DrawText(text, rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
                  font, GetValueTextColor());
    m_bValueIsTruncated = pDC->GetTextExtent(text, font).cx > rect.Width();
}

std::string CBCGPProp::FormatProperty() {
    // A value list shows its sub-items joined, for example "1, 2, 3".
    if (m_bIsValueList) {
        std::string text;
        for (size_t i = 0; i < m_lstSubItems.size(); ++i) {
            if (i)
                text += ", ";
            text += m_lstSubItems[i]->FormatProperty();
        }
        return text;
    }
    return BCGPFormatVariant(m_varValue);
}

bool CBCGPProp::HasButton() const {
    // A button appears only for a line with options.
    return HasValueField() && !m_bIsValueList && !m_lstOptions.empty();
}

// ---- Editing

bool CBCGPProp::BeginInPlaceEdit() {
    if (m_bInPlaceEdit)
        return true;
    // Only one line of a list can be edited at a time.
    if (m_pWndList && m_pWndList->GetEditedItem() && m_pWndList->GetEditedItem() != this)
        return false;
    m_bInPlaceEdit = true;
    m_bEditCancelled = false;
    // Starting and current text are equal, so an edit the user has not typed into counts as
    // unchanged.
    m_strEditText = m_strEditStart = FormatProperty();
    if (m_pWndList)
        m_pWndList->OnEditStarted(this);
    return true;
}

void CBCGPProp::CloseInPlaceEdit() {
    if (!m_bInPlaceEdit)
        return;
    m_bInPlaceEdit = false;
    m_bEditCancelled = false;
    m_strEditText.clear();
    m_strEditStart.clear();
    if (m_pWndList)
        m_pWndList->OnEditEnded(this);
    Redraw();
}

void CBCGPProp::NotifyEditTextChanged() {
    if (m_pWndList)
        m_pWndList->OnEditTextChanged(this);
}

bool CBCGPProp::OnEdit(LPPOINT) {
    if (!m_bEnabled || !HasValueField() || m_bIsValueList)
        return false;
    return BeginInPlaceEdit();
}

bool CBCGPProp::IsValidChar(UINT nChar) const {
    if (m_strValidChars.empty())
        return true;
    // The code point is turned into UTF-8 and searched for as a substring.
    return m_strValidChars.find(Utf8FromCodePoint(nChar)) != std::string::npos;
}

bool CBCGPProp::PushChar(UINT nChar) {
    // Control characters and DEL are never typed.
    if (!m_bInPlaceEdit || nChar < 0x20 || nChar == 0x7F)
        return false;
    if (!m_bAllowEdit) {
        // A pick list that cannot be typed into: the key picks the next option starting with it.
        const int n = GetOptionCount();
        if (n == 0 || nChar >= 0x80)
            return false;
        // The last option equal to the text is the current one, or -1 when none is. Options "Red",
        // "Rose" and "Blue" with text "Red" and key 'r' give (0 + 1 + 3) % 3 = 1, which picks
        // "Rose".
        int current = -1;
        for (int i = 0; i < n; ++i)
            if (m_lstOptions[static_cast<size_t>(i)] == m_strEditText)
                current = i;
        const int key = std::tolower(static_cast<int>(nChar));
        for (int k = 1; k <= n; ++k) {
            const int i = (current + k + n) % n;
            const std::string& option = m_lstOptions[static_cast<size_t>(i)];
            if (std::tolower(static_cast<unsigned char>(option[0])) == key)
                return SelectOption(i);
        }
        return false;
    }
    if (!IsValidChar(nChar))
        return false;
    // The first key replaces the whole text, as typing over a selection does.
    m_strEditText = Utf8FromCodePoint(nChar);
    NotifyEditTextChanged();
    return true;
}

bool CBCGPProp::SetEditText(const std::string& strText) {
    if (!m_bInPlaceEdit || !m_bAllowEdit)
        return false;
    if (!m_strValidChars.empty()) {
        // Checks byte by byte, unlike PushChar, which checks the whole UTF-8 form of a character.
        for (char c : strText)
            if (m_strValidChars.find(c) == std::string::npos)
                return false;
    }
    // Sends no NotifyEditTextChanged, unlike PushChar and SelectOption.
    m_strEditText = strText;
    return true;
}

bool CBCGPProp::SelectOption(int nIndex) {
    if (!m_bInPlaceEdit || nIndex < 0 || nIndex >= GetOptionCount())
        return false;
    m_strEditText = m_lstOptions[static_cast<size_t>(nIndex)];
    NotifyEditTextChanged();
    return true;
}

bool CBCGPProp::MatchesMask(const std::string& strText) const {
    // Empty text passes any mask.
    if (m_strEditMask.empty() || strText.empty())
        return true;
    if (strText.size() != m_strEditMask.size())
        return false;
    for (size_t i = 0; i < strText.size(); ++i) {
        const char mask = m_strEditMask[i];
        // A position is a placeholder when its mask character is a mask code and the template has
        // '_' there or ends before it. Any other position must equal the template character, or
        // the mask character when there is no template.
        const bool place =
            IsMaskChar(mask) && (i >= m_strEditTempl.size() || m_strEditTempl[i] == '_');
        if (place ? !MaskCharMatches(mask, strText[i])
                  : strText[i] != (i < m_strEditTempl.size() ? m_strEditTempl[i] : mask))
            return false;
    }
    return true;
}

bool CBCGPProp::OnUpdateValue() {
    if (!MatchesMask(m_strEditText))
        return false;
    return TextToVar(m_strEditText);
}

bool CBCGPProp::TextToVar(const std::string& strText) {
    VARIANT v;
    VariantInit(&v);
    double d = 0;
    // Conversion follows the current value type; an empty value becomes a string.
    switch (m_varValue.vt) {
    case VT_EMPTY:
    case VT_BSTR:
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(strText.data(), static_cast<UINT>(strText.size()));
        break;
    case VT_R8:
        if (!BCGPParseNumber(strText, d))
            return false;
        v.vt = VT_R8;
        v.dblVal = d;
        break;
    case VT_I2:
        if (!ParseInteger(strText, -32768.0, 32767.0, d))
            return false;
        v.vt = VT_I2;
        v.iVal = static_cast<SHORT>(d);
        break;
    case VT_I4:
        // The bounds are exactly the range of a 32-bit LONG, so the cast below cannot overflow.
        if (!ParseInteger(strText, -2147483648.0, 2147483647.0, d))
            return false;
        v.vt = VT_I4;
        v.lVal = static_cast<LONG>(d);
        break;
    case VT_DATE: {
        const std::string text = Trim(strText);
        COleDateTime date;
        if (!text.empty() && !date.ParseDateTime(text.c_str()))
            return false;
        v.vt = VT_DATE;
        // Blank text becomes the date 0.0.
        v.date = text.empty() ? 0.0 : date.m_dt;
        break;
    }
    default:
        return false;
    }
    // The old value is freed only after conversion succeeds; a failure leaves it untouched.
    VariantClear(&m_varValue);
    m_varValue = v;
    return true;
}

bool CBCGPProp::OnEndEdit() {
    if (!m_bInPlaceEdit)
        return true;
    bool changed = false;
    // A cancelled or unchanged edit closes without converting anything.
    if (!m_bEditCancelled && m_strEditText != m_strEditStart) {
        VARIANT old;
        VariantInit(&old);
        VariantCopy(&old, &m_varValue);
        // A mask or conversion failure keeps the edit open and returns false.
        if (!OnUpdateValue()) {
            VariantClear(&old);
            return false;
        }
        // Change is judged on the value, not the text: for a VT_R8 value, editing "1.0" into "1"
        // raises no change.
        changed = !VariantEquals(old, m_varValue);
        VariantClear(&old);
    }
    CloseInPlaceEdit();
    // The list is told after the edit has closed.
    if (changed && m_pWndList)
        m_pWndList->OnPropertyChanged(this);
    return true;
}

void CBCGPProp::OnClickButton(CPoint) {
    // The drop-down opens only while the line is being edited.
    if (m_bInPlaceEdit && m_pWndList)
        m_pWndList->ShowDropDown(this);
}
