#include "display/QuoteProperty.h"

#include "display/kwProp.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

void PutFieldInProperty(const CBaseQuote& quote, CBCGPProp* pProp) {
    auto* prop = dynamic_cast<CkwProp*>(pProp);
    if (!prop)
        return;
    const int id = prop->GetFieldId();
    static const CFieldCatalog kCatalog;
    const CFieldCatalog* catalog = quote.GetFieldTable() ? quote.GetFieldTable() : &kCatalog;
    VARIANT v;
    VariantInit(&v);
    if (catalog->IsTextField(id)) {
        const std::string text = quote.GetString(id);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    } else {
        v.vt = VT_R8;
        v.dblVal = quote.GetDouble(id);
    }
    prop->SetValue(v);
    VariantClear(&v);
}
