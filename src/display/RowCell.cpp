#include "display/RowCell.h"

#include "display/QuoteCell.h"
#include "grid/DGridBase.h"
#include "portfolio/PalData.h"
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

void FillCell(const CPalData& row, int nFieldId, CUGCell* cell) {
    if (!row.m_pQuote)
        return;
    // A value made from a NaN or an infinity the engine sent is shown as a missing one.
    auto number = [cell](double value) {
        if (std::isfinite(value))
            cell->SetNumber(value);
        else
            cell->SetText("");
    };
    switch (nFieldId) {
    case FID_SYMBOL:
        cell->SetTextColor(row.HasAlert() ? RGB(255, 0, 0) : RGB(0, 0, 0));
        cell->SetText(row.m_strSymbol);
        break;
    case FID_SOURCE:
        cell->SetText(row.m_strSource);
        break;
    case FID_PURCHASE_DATE:
        SetCellDate(cell, row.m_dDate, 0);
        break;
    case FID_PURCHASE_PRICE:
        number(row.m_dPrice);
        break;
    case FID_BUY_QTY:
        cell->SetDecimals(QuantityDecimals(row.m_fQuantity));
        number(row.m_fQuantity);
        break;
    case FID_BUY_FEES:
        number(row.m_dFees);
        break;
    case FID_COST:
        number(row.m_dCost);
        break;
    case FID_VALUE:
        number(row.m_dValue);
        break;
    case FID_GAIN:
        number(row.m_dGain);
        break;
    case FID_GAIN_PCT:
        number(row.m_dGainPercent);
        break;
    case FID_SELL_DATE:
        SetCellDate(cell, row.m_dSellDate, 0);
        break;
    case FID_SELL_PRICE:
        number(row.m_dSellPrice);
        break;
    case FID_REALIZED_VALUE:
        number(row.m_dRealizedValue);
        break;
    case FID_SELL_GAIN:
        number(row.m_dRealizedGain);
        break;
    case FID_SELL_GAIN_PCT:
        number(row.m_dRealizedPercent);
        break;
    case FID_HIGHEST_CLOSE:
        number(row.m_dHighestClose);
        break;
    case FID_TRAILING_STOP:
        number(row.m_dTrailingDrawdown);
        break;
    case FID_SELL_FEES:
        number(row.m_dSellFees);
        break;
    case FID_ALERT_HIGH:
        cell->SetParam(row.m_bAlertHighHit ? 1 : 0);
        number(row.m_dAlertHigh);
        break;
    case FID_ALERT_LOW:
        cell->SetParam(row.m_bAlertLowHit ? 1 : 0);
        number(row.m_dAlertLow);
        break;
    case FID_ALERT_TS_PCT:
        cell->SetParam(row.m_bAlertTrailingStopHit ? 1 : 0);
        number(row.m_dAlertTrailingStop);
        if (row.m_dAlertTrailingStop == 0)
            cell->SetText("");
        break;
    case FID_HIST_SYMBOL:
        cell->SetText(row.m_strHistoricSymbol);
        break;
    case FID_HIST_SOURCE:
        cell->SetText(row.m_strHistoricSource);
        break;
    case FID_CUSTOM_TEXT1:
        cell->SetText(row.m_strCustomText1);
        break;
    case FID_CUSTOM_VALUE1:
        number(row.m_dCustomValue1);
        break;
    case FID_LOWEST_CLOSE:
        number(row.m_dLowestClose);
        break;
    case FID_LONG_SHORT:
        cell->SetText(row.m_bShort ? "1" : "0");
        break;
    case FID_DAY_LAST_CLOSE:
        number(row.m_dLastClose);
        break;
    case FID_DAY_HIGHEST_HIGH:
        number(row.m_dHighestHigh);
        break;
    case FID_DAY_LOWEST_LOW:
        number(row.m_dLowestLow);
        break;
    case FID_DAY_HIGHEST_VOLUME:
        number(row.m_dHighestVolume);
        break;
    case FID_DAY_LOWEST_VOLUME:
        number(row.m_dLowestVolume);
        break;
    case FID_DAY_HIGHEST_HIGH_DATE:
        SetCellDate(cell, row.m_dHighestHighDate, 0);
        break;
    case FID_DAY_LOWEST_LOW_DATE:
        SetCellDate(cell, row.m_dLowestLowDate, 0);
        break;
    case FID_DAY_HIGHEST_CLOSE_DATE:
        SetCellDate(cell, row.m_dHighestCloseDate, 0);
        break;
    case FID_DAY_LOWEST_CLOSE_DATE:
        SetCellDate(cell, row.m_dLowestCloseDate, 0);
        break;
    case FID_DAY_HIGHEST_VOLUME_DATE:
        SetCellDate(cell, row.m_dHighestVolumeDate, 0);
        break;
    case FID_DAY_LOWEST_VOLUME_DATE:
        SetCellDate(cell, row.m_dLowestVolumeDate, 0);
        break;
    default:
        PutFieldInCell(*row.m_pQuote, nFieldId, cell);
        if (nFieldId == FID_LAST_PRICE)
            cell->SetParam(row.m_nTickDirection);
        break;
    }
    cell->SetBackColor(row.m_dSellDate > 0 ? ROW_SOLD_BACK : ROW_BACK);
}
