/*
 * Implements the Fields and Summary panes' cells. CkwProp formats numbers and dates for drawing,
 * and CkwDateProp is its date-picker counterpart. CTotalsPropT adds, to either of them, the
 * end-of-edit path that writes into the shown row. An edit starts in OnEdit, which marks
 * m_bEditing, and ends in OnEndEdit. A refused value keeps the edit open and reports why; an
 * accepted one is written by PutValueInRow under the row set's lock, then two messages are posted
 * to the view. When PutValueInRow returns false for an emptied symbol, the row is deleted through
 * the owner.
 */
#include "display/kwProp.h"

#include "display/EditRefusal.h"
#include "display/FieldsPropList.h"
#include "platform/dockkit/core/BCGPPropList.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"

#include <charconv>
#include <cmath>
#include <mutex>

namespace {

// The decimals each number format is drawn with. -1 marks a format with no numeric form, which
// FormatNumber draws blank.
int DecimalsOf(int nFormatType) {
    switch (nFormatType) {
    case FIELDTYPE_INTEGER:
        return 0;
    case KWPROP_FORMAT_ONE_DECIMAL:
        return 1;
    case FIELDTYPE_PERCENT:
        return 2;
    case FIELDTYPE_NUMBER:
        return 3;
    case FIELDTYPE_INDICATOR:
        return 5;
    default:
        return -1;
    }
}

// Fixed decimals with "." whatever the locale.
std::string Fixed(double d, int decimals) {
    // A negative zero is zero: no sign.
    if (d == 0)
        d = 0.0;
    // Room for a finite double in fixed notation, whose integer part can run past 300 digits. A
    // failed conversion gives an empty text.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Commas between groups of three digits, counted leftwards from the decimal point (or from
// the last character, the trailing blank or the closing bracket). No comma right after the
// opening bracket of a negative value.
void GroupThousands(std::string& text) {
    if (text.empty())
        return;
    // Without a decimal point, counting starts at the last character, which FormatNumber makes the
    // trailing blank or the closing bracket.
    size_t p = text.find('.');
    if (p == std::string::npos)
        p = text.size() - 1;
    int c = 0;
    while (p > 0) {
        if (c < 3) {
            --p;
            ++c;
            continue;
        }
        // "1234567.00 " gets commas at 4 and then 1, giving "1,234,567.00 ". In "(123456.00)" the
        // comma goes at 4, then the bracket at 0 stops a second one, giving "(123,456.00)".
        if (p == 1 && (text[0] < '1' || text[0] > '9'))
            --p;
        else
            text.insert(p, 1, ',');
        c = 0;
    }
}

// A text value is taken as it is; any other variant goes through the list library's formatting.
std::string TextOf(const VARIANT& v) {
    return v.vt == VT_BSTR ? BstrToString(v.bstrVal) : BCGPFormatVariant(v);
}

// The lock of the row set a pane's row belongs to, when it has one.
std::unique_lock<std::recursive_mutex> LockRowOf(const CFieldsPropList& owner) {
    // Gives an empty lock when the pane has no row set, so callers can hold the result in every
    // case.
    if (const CPalGridData* set = owner.GetCurrentRowSet())
        return set->Lock();
    return {};
}

void PostEditNotices(const CFieldsPropList& owner) {
    // Posted, not sent, so the view handles them after OnEndEdit returns and after the row set's
    // lock has been released.
    PostMessage(owner.GetNotifyWnd(), WM_PFOLIO_ROWEDITED, 0, 0);
    PostMessage(owner.GetNotifyWnd(), WM_PFOLIO_DATAREADY, 0, 0);
}

} // namespace

// ---- CkwProp

CkwProp::CkwProp(const CFieldDef& field, const VARIANT& varValue, CFieldsPropList* pOwner)
    : CBCGPProp(field.GetLongName(), varValue), m_nFormatType(field.GetDataType()),
      m_pOwner(pOwner), m_nFieldId(field.GetId()) {
    // Editability follows the catalogue's definition. CTotalsProp::OnEdit still lets pick-list
    // fields open.
    AllowEdit(field.IsEditable());
}

CkwProp::CkwProp(const std::string& strName, const VARIANT& varValue, int nFormatType,
                 CFieldsPropList* pOwner, const std::string& strDescr, DWORD_PTR dwData,
                 const std::string& strEditMask, const std::string& strEditTemplate,
                 const std::string& strValidChars)
    : CBCGPProp(strName, varValue, strDescr, dwData, strEditMask, strEditTemplate, strValidChars),
      m_nFormatType(nFormatType), m_pOwner(pOwner), m_nFieldId(-1) {
    // A cell built from a caption has field id -1 and is made read-only.
    AllowEdit(false);
}

std::string CkwProp::FormatNumber(double dValue, int nFormatType) {
    switch (nFormatType) {
    case FIELDTYPE_DATE:
    case FIELDTYPE_TIME:
    case FIELDTYPE_DATETIME: {
        // A value of 0.0, or one that is not finite, is no date and draws blank.
        if (dValue == 0.0 || !std::isfinite(dValue))
            return std::string();
        static const char* const kPatterns[] = {"%d-%b-%y", "%I:%M:%S %p", "%I:%M:%S %p  %d-%b-%y"};
        // The pattern is chosen by offset from FIELDTYPE_DATE, so the date, time and date-time
        // types take the three patterns in the order listed.
        return COleDateTime(dValue).Format(kPatterns[nFormatType - FIELDTYPE_DATE]);
    }
    default:
        break;
    }
    const int decimals = DecimalsOf(nFormatType);
    // A NaN or an infinity is no amount: blank, as a missing value.
    if (decimals < 0 || !std::isfinite(dValue))
        return std::string();
    // Negatives go in brackets without a sign, and positives get a trailing blank so their digits
    // line up when right-aligned. -1234.5 as a percent gives "(1,234.50)", and 1234.5 gives
    // "1,234.50 ".
    std::string text =
        dValue < 0 ? "(" + Fixed(-dValue, decimals) + ")" : Fixed(dValue, decimals) + " ";
    GroupThousands(text);
    return text;
}

std::string CkwProp::FormatProperty() {
    // Both text formats use the library's own rendering.
    if (m_nFormatType == FIELDTYPE_TEXT || m_nFormatType == KWPROP_FORMAT_TEXT_LEFT)
        return CBCGPProp::FormatProperty();
    // No value at all: nothing, where 0 would claim one.
    if (GetValue().vt == VT_EMPTY)
        return std::string();
    const double value = BCGPVariantToDouble(GetValue());
    // A date kept as a count: none is blank, as for the other dates.
    if (m_nFieldId == FID_DIVIDEND_PAY_DATE && value == 0.0)
        return std::string();
    return FormatNumber(value, m_nFormatType);
}

void CkwProp::OnDrawValue(CDC* pDC, CRect rect) {
    if (IsGroup() || !HasValueField())
        return;
    const std::string text = FormatProperty();
    rect.DeflateRect(3, 0);
    // One line with an end ellipsis keeps long values inside the cell. Every format but the
    // left-text one is right-aligned.
    UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (m_nFormatType != KWPROP_FORMAT_TEXT_LEFT)
        format |= DT_RIGHT;
    const CFont* font = GetValueFont();
    pDC->DrawText(text, rect, format, font, GetValueColor());
    m_bValueIsTruncated = pDC->GetTextExtent(text, font).cx > rect.Width();
}

void CkwProp::SetValueColor(COLORREF clr) {
    // Redraws only when the colour really changes, so a refill with the same colour costs nothing.
    if (clr == m_clrValue)
        return;
    m_clrValue = clr;
    Redraw();
}

COLORREF CkwProp::GetValueColor() const {
    // KWPROP_LIST_COLOR stands for the list's own value colour.
    return m_clrValue == KWPROP_LIST_COLOR ? GetValueTextColor() : m_clrValue;
}

bool CkwProp::UpdateNumber(double x) {
    // An exact compare: an unchanged value is left alone and gives false, so UpdateTotals repaints
    // only when something changed.
    if (BCGPVariantToDouble(GetValue()) == x)
        return false;
    SetValue(MakeDoubleVariant(x));
    return true;
}

// ---- CTotalsPropT

template <class Base> void CTotalsPropT<Base>::DropEdit() {
    // Going through OnEndEdit with the cancel flag set closes the in-place control and writes
    // nothing into the row.
    if (this->IsInPlaceEditing()) {
        this->m_bEditCancelled = true;
        OnEndEdit();
    }
    // Cleared even when no control was open, so that ShowRow refills the cell.
    this->m_bEditing = false;
}

template <class Base> bool CTotalsPropT<Base>::OnEndEdit() {
    // Read before the base call, so the choice below uses the flag as it stood when the edit
    // ended.
    const bool dropped = this->m_bEditCancelled;
    const bool ended = Base::OnEndEdit();
    CFieldsPropList* owner = this->m_pOwner;
    // The base refused the value (for a number field, possibly through OnUpdateValue's range
    // check). The edit stays open and the owner gets a one-line reason.
    if (!ended) {
        // The edit stays open; the user is told why.
        if (owner)
            owner->ReportRefusal(DescribeRefusedEdit(this->GetName(), this->GetEditText(),
                                                     WhyRefused(this->GetEditText())));
        return false;
    }
    if (owner)
        owner->ReportRefusal(std::string());
    CPalData* row = owner ? owner->GetCurrentRow() : nullptr;
    // Nothing is written for a dropped edit, an edit not started through OnEdit, or a pane with no
    // row.
    if (dropped || !this->m_bEditing || !row) {
        this->m_bEditing = false;
        return ended;
    }
    bool keepRow = true;
    {
        // The row set's lock covers the write, as it covers ShowRow's reads.
        auto lock = LockRowOf(*owner);
        keepRow = PutValueInRow(*row);
    }
    if (!keepRow) {
        // Not editing any more: the deletion makes the pane show another row, which ends
        // the edits still open there.
        this->m_bEditing = false;
        owner->DeleteRow(row);
    }
    // Posted after a deletion as well.
    PostEditNotices(*owner);
    this->m_bEditing = false;
    return ended;
}

// The template's members are defined only in this file, so both cell kinds are instantiated here.
template class CTotalsPropT<CkwProp>;
template class CTotalsPropT<CkwDateProp>;

// ---- CTotalsProp

bool CTotalsProp::OnEdit(LPPOINT lptClick) {
    // Only a cell with an owner is gated: it needs a shown row, and it must be editable or a pick
    // list.
    if (m_pOwner) {
        if (!m_pOwner->GetCurrentRow())
            return false;
        if (!IsAllowEdit() && !IsPickList(m_nFieldId))
            return false;
    }
    const bool started = CBCGPProp::OnEdit(lptClick);
    // m_bEditing marks an edit started here; OnEndEdit writes the row only when it is set.
    if (started)
        m_bEditing = true;
    return started;
}

// Without an owner the cell edits like a plain line.
bool CTotalsProp::PushChar(UINT nChar) {
    if (m_pOwner && !m_pOwner->GetCurrentRow())
        return false;
    return CBCGPProp::PushChar(nChar);
}

bool CTotalsProp::OnUpdateValue() {
    const CRowField* field = CRowFieldTable::Find(m_nFieldId);
    // Only the row table's number-input fields get the range check; any other field uses the base
    // parsing as it is.
    if (!field || field->input != ERowFieldInput::Number)
        return CBCGPProp::OnUpdateValue();
    VARIANT old;
    VariantInit(&old);
    // The old value is kept so a rejected number can be put back, because the base call has
    // already stored the parsed one.
    VariantCopy(&old, &m_varValue);
    bool ok = CBCGPProp::OnUpdateValue();
    // The row field table's range: a number outside it is refused, not narrowed or taken.
    if (ok && !field->AcceptsTypedNumber(BCGPVariantToDouble(m_varValue))) {
        VariantCopy(&m_varValue, &old);
        ok = false;
    }
    VariantClear(&old);
    return ok;
}

ERefusedEdit CTotalsProp::WhyRefused(const std::string& strText) const {
    // The typed text is parsed again to name the reason. Unparsable text is NotANumber; otherwise
    // the row field's range check fills in the reason, and why stays NotANumber when there is no
    // such field or the check sets nothing.
    double d = 0.0;
    if (!BCGPParseNumber(strText, d))
        return ERefusedEdit::NotANumber;
    ERefusedEdit why = ERefusedEdit::NotANumber;
    if (const CRowField* field = CRowFieldTable::Find(m_nFieldId))
        field->AcceptsTypedNumber(d, &why);
    return why;
}

bool CTotalsProp::IsPickList(int nFieldId) {
    const CRowField* field = CRowFieldTable::Find(nFieldId);
    return field && field->input == ERowFieldInput::PickList;
}

bool CTotalsProp::PutValueInRow(CPalData& row) {
    const CRowField* field = CRowFieldTable::Find(m_nFieldId);
    // A field outside the row field table has nothing to write; true keeps the row.
    if (!field)
        return true;
    const VARIANT& value = GetValue();
    switch (field->kind) {
    case ERowFieldKind::Text: {
        const std::string text = TextOf(value);
        // An emptied symbol deletes the row.
        if (m_nFieldId == FID_SYMBOL && text.empty())
            return false;
        field->pfnSetText(row, text);
        break;
    }
    case ERowFieldKind::Flag:
        // The flag is stored as "1" for Short and as "0" for any other text.
        field->pfnSetText(row, TextOf(value) == "Short" ? "1" : "0");
        break;
    case ERowFieldKind::Number:
    case ERowFieldKind::Quantity:
        // A read-only number is left untouched, even when the cell's value changed.
        if (field->IsEditable())
            field->pfnSetNumber(row, BCGPVariantToDouble(value));
        break;
    case ERowFieldKind::Date:
        // The date lines' (CTotalsPropDate).
        break;
    }
    return true;
}

// ---- CkwDateProp

CkwDateProp::CkwDateProp(const CFieldDef& field, const COleDateTime& date, CFieldsPropList* pOwner)
    : CBCGPDateTimeProp(field.GetLongName(), date, std::string(), 0,
                        CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_DROPCALENDAR),
      m_pOwner(pOwner), m_nFieldId(field.GetId()) {
    AllowEdit(field.IsEditable());
}

// ---- CTotalsPropDate

CTotalsPropDate::CTotalsPropDate(const CFieldDef& field, const COleDateTime& date,
                                 CFieldsPropList* pOwner)
    : CTotalsPropT<CkwDateProp>(field, date, pOwner) {}

void CTotalsPropDate::SetDate(const COleDateTime& date) {
    CBCGPDateTimeProp::SetDate(date);
    // Also sets the in-place picker, so an open control shows the same date as the cell.
    m_wndDateTime.SetDate(GetDate());
}

std::string CTotalsPropDate::FormatProperty() {
    const DATE d = GetDate().m_dt;
    // Zero and KWPROP_NO_DATE both mean no date and draw blank.
    if (d == 0.0 || d == KWPROP_NO_DATE)
        return std::string();
    return CBCGPDateTimeProp::FormatProperty();
}

bool CTotalsPropDate::OnEdit(LPPOINT lptClick) {
    // Unlike CTotalsProp, a date line without an owner, without a shown row, or not editable never
    // starts an edit.
    if (!m_pOwner || !m_pOwner->GetCurrentRow() || !IsAllowEdit())
        return false;
    const bool started = CBCGPDateTimeProp::OnEdit(lptClick);
    if (started) {
        m_bEditing = true;
        // Without a date the calendar opens on today rather than on 1901.
        const DATE d = GetDate().m_dt;
        if (d == 0.0 || d == KWPROP_NO_DATE)
            m_wndDateTime.SetDate(COleDateTime(std::trunc(COleDateTime::GetCurrentTime().m_dt)));
    }
    return started;
}

// Unlike the plain line, a date line without an owner takes no keys.
bool CTotalsPropDate::PushChar(UINT nChar) {
    if (!m_pOwner || !m_pOwner->GetCurrentRow())
        return false;
    return CBCGPDateTimeProp::PushChar(nChar);
}

ERefusedEdit CTotalsPropDate::WhyRefused(const std::string&) const {
    // Every refusal on a date line is reported as not a date, whatever was typed.
    return ERefusedEdit::NotADate;
}

bool CTotalsPropDate::PutValueInRow(CPalData& row) {
    double date = COleDateTime(GetValue()).m_dt;
    // KWPROP_NO_DATE is stored in the row as 0.0, and FillProperty turns 0.0 back into
    // KWPROP_NO_DATE.
    if (date == KWPROP_NO_DATE)
        date = 0.0;
    const CRowField* field = CRowFieldTable::Find(m_nFieldId);
    if (field && field->kind == ERowFieldKind::Date && field->IsEditable())
        field->pfnSetNumber(row, date);
    return true;
}
