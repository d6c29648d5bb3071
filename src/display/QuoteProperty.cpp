/*
 * Fills one Fields-pane cell from a quote record. Only CkwProp cells are touched: a text field
 * gets the record's string through ShownText, and any other field gets its number.
 */
#include "display/QuoteProperty.h"

#include "display/kwProp.h"
#include "platform/text/ShownText.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

void PutFieldInProperty(const CBaseQuote& quote, CBCGPProp* pProp) {
    auto* prop = dynamic_cast<CkwProp*>(pProp);
    if (!prop)
        return;
    const int id = prop->GetFieldId();
    // A default catalogue stands in when the record carries none, so the choice between text and
    // number still has a table to go by.
    static const CFieldCatalog kCatalog;
    const CFieldCatalog* catalog = quote.GetFieldTable() ? quote.GetFieldTable() : &kCatalog;
    // The engine's texts may be of any length; the record keeps them whole.
    VARIANT v = catalog->IsTextField(id) ? MakeTextVariant(ShownText(quote.GetString(id)))
                                         : MakeDoubleVariant(quote.GetDouble(id));
    prop->SetValue(v);
    VariantClear(&v);
}
