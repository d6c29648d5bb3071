#include "display/RowCell.h"

#include "display/QuoteCell.h"
#include "grid/DGridBase.h"
#include "portfolio/PalData.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"

#include <cfloat>
#include <cmath>

int QuantityDecimals(float fQuantity) {
    // The fraction's size, whatever the sign; a float keeps 100.001 as 100.000999..., so
    // the test allows for the float's own spacing at that size.
    const double q = fQuantity;
    const double fraction = std::fabs(q - std::trunc(q));
    const double slack = std::fabs(q) * FLT_EPSILON;
    return fraction >= 0.001 - slack ? 3 : 0;
}

namespace {

// No value: blank whatever the column's format.
void ShowMissing(CUGCell* cell) {
    cell->ClearPropertySetFlag(UGCELL_NUMBER_SET);
    cell->SetText("");
}

} // namespace

void FillCell(const CPalData& row, int nFieldId, CUGCell* cell) {
    if (!row.GetQuote())
        return;
    // A value made from a NaN or an infinity the engine sent is shown as a missing one.
    auto number = [cell](double value) {
        if (std::isfinite(value))
            cell->SetNumber(value);
        else
            ShowMissing(cell);
    };
    if (!row.HasAnswerFor(nFieldId)) {
        ShowMissing(cell);
        if (nFieldId == FID_LAST_PRICE)
            cell->SetParam(0);
    } else if (const CRowField* field = CRowFieldTable::Find(nFieldId)) {
        switch (field->kind) {
        case ERowFieldKind::Text:
            if (nFieldId == FID_SYMBOL)
                cell->SetTextColor(row.HasAlert() ? RGB(255, 0, 0) : RGB(0, 0, 0));
            cell->SetText(field->pfnGetText(row));
            break;
        case ERowFieldKind::Date:
            SetCellDate(cell, field->pfnGetNumber(row), 0);
            break;
        case ERowFieldKind::Quantity:
            cell->SetDecimals(QuantityDecimals(row.GetQuantity()));
            number(field->pfnGetNumber(row));
            break;
        case ERowFieldKind::Flag:
            cell->SetText(field->pfnGetNumber(row) != 0 ? "1" : "0");
            break;
        case ERowFieldKind::Number: {
            const double value = field->pfnGetNumber(row);
            // An alert's cell carries whether it is hit.
            if (field->pfnIsHit)
                cell->SetParam(field->pfnIsHit(row) ? 1 : 0);
            number(value);
            // No trailing stop of the row's own shows blank: the default one applies.
            if (nFieldId == FID_ALERT_TS_PCT && value == 0)
                cell->SetText("");
            break;
        }
        }
    } else {
        PutFieldInCell(*row.GetQuote(), nFieldId, cell);
        if (nFieldId == FID_LAST_PRICE) {
            cell->SetParam(row.m_nTickDirection);
            if (row.m_bStale)
                cell->SetTextColor(STALE_VALUE_COLOR);
        }
    }
    cell->SetBackColor(row.GetSellDate() > 0 ? ROW_SOLD_BACK : ROW_BACK);
}
