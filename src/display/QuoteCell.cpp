#include "display/QuoteCell.h"

#include "grid/DGridBase.h"
#include "platform/text/ShownText.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

#include <cmath>

void PutFieldInCell(const CBaseQuote& quote, int nFieldId, CUGCell* cell) {
    if (nFieldId <= 0) {
        cell->SetText("");
        return;
    }
    const CFieldCatalog* catalog = quote.GetFieldTable();
    if (catalog && catalog->IsTextField(nFieldId)) {
        // The engine's texts may be of any length; the record keeps them whole.
        cell->SetText(ShownText(quote.GetString(nFieldId)));
    } else if (!std::isfinite(quote.GetDouble(nFieldId))) {
        // Not a number the engine could have meant: shown as a missing value.
        cell->SetText("");
    } else if (catalog && catalog->GetDisplayStyle(nFieldId) == FIELDSTYLE_DATE) {
        SetCellDate(cell, quote.GetDouble(nFieldId), 1);
    } else {
        cell->SetNumber(quote.GetDouble(nFieldId));
    }
}
