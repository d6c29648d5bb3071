#include "display/RowProperty.h"

#include "display/QuoteProperty.h"
#include "display/RowCell.h"
#include "display/kwProp.h"
#include "portfolio/PalData.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"

namespace {

void SetText(CBCGPProp* pItem, const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    pItem->SetValue(v);
    VariantClear(&v);
}

void SetNumber(CBCGPProp* pItem, double d) {
    pItem->SetValue(MakeDoubleVariant(d));
}

// No value: the cell shows nothing.
void SetMissing(CBCGPProp* pItem) {
    VARIANT v;
    VariantInit(&v);
    pItem->SetValue(v);
}

} // namespace

void FillProperty(const CPalData& row, CBCGPProp* pItem) {
    if (auto* date = dynamic_cast<CTotalsPropDate*>(pItem)) {
        // Date lines show the dates the user gives.
        const CRowField* field = CRowFieldTable::Find(date->GetFieldId());
        if (!field || field->kind != ERowFieldKind::Date || !field->IsEditable())
            return;
        const double d = field->pfnGetNumber(row);
        date->SetDate(COleDateTime(d == 0.0 ? KWPROP_NO_DATE : d));
        return;
    }
    auto* prop = dynamic_cast<CkwProp*>(pItem);
    if (!prop)
        return;
    const int id = prop->GetFieldId();
    const CRowField* field = CRowFieldTable::Find(id);
    // The dates the user gives are the date lines'; a plain line shows the quote record's.
    if (field && field->kind == ERowFieldKind::Date && field->IsEditable())
        field = nullptr;
    // The last price the engine gave before it could no longer be reached is greyed, as in
    // the grid.
    prop->SetValueColor(id == FID_LAST_PRICE && row.m_bStale && row.HasAnswerFor(id)
                            ? STALE_VALUE_COLOR
                            : KWPROP_LIST_COLOR);
    const bool missing = row.GetQuote() && !row.HasAnswerFor(id);
    if (missing && row.GetFieldTable() && row.GetFieldTable()->IsTextField(id)) {
        SetText(prop, std::string());
    } else if (missing) {
        SetMissing(prop);
    } else if (field && field->kind == ERowFieldKind::Text) {
        SetText(prop, field->pfnGetText(row));
    } else if (field && field->kind == ERowFieldKind::Flag) {
        SetText(prop, field->pfnGetNumber(row) != 0 ? "Short" : "Long");
    } else if (field) {
        SetNumber(prop, field->pfnGetNumber(row));
    } else if (const CBaseQuote* quote = row.GetQuote()) {
        PutFieldInProperty(*quote, prop);
    } else if (row.GetFieldTable() && row.GetFieldTable()->IsTextField(id)) {
        SetText(prop, std::string());
    } else {
        SetNumber(prop, 0.0);
    }
}
