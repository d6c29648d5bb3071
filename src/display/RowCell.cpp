#include "display/RowCell.h"

#include "display/QuoteCell.h"
#include "grid/DGridBase.h"
#include "portfolio/PalData.h"
#include "quotes/BaseQuote.h"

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
    auto number = [cell](double value) { cell->SetNumber(value); };
    switch (nFieldId) {
    case 1000:
        cell->SetTextColor(row.HasAlert() ? RGB(255, 0, 0) : RGB(0, 0, 0));
        cell->SetText(row.m_strSymbol);
        break;
    case 1001:
        cell->SetText(row.m_strSource);
        break;
    case 1002:
        SetCellDate(cell, row.m_dDate, 0);
        break;
    case 1003:
        number(row.m_dPrice);
        break;
    case 1004:
        cell->SetDecimals(QuantityDecimals(row.m_fQuantity));
        number(row.m_fQuantity);
        break;
    case 1005:
        number(row.m_dFees);
        break;
    case 1006:
        number(row.m_dCost);
        break;
    case 1007:
        number(row.m_dValue);
        break;
    case 1008:
        number(row.m_dGain);
        break;
    case 1009:
        number(row.m_dGainPercent);
        break;
    case 1010:
        SetCellDate(cell, row.m_dSellDate, 0);
        break;
    case 1011:
        number(row.m_dSellPrice);
        break;
    case 1012:
        number(row.m_dRealizedValue);
        break;
    case 1013:
        number(row.m_dRealizedGain);
        break;
    case 1014:
        number(row.m_dRealizedPercent);
        break;
    case 1015:
        number(row.m_dHighestClose);
        break;
    case 1016:
        number(row.m_dTrailingDrawdown);
        break;
    case 1018:
        number(row.m_dSellFees);
        break;
    case 1019:
        cell->SetParam(row.m_bAlertHighHit ? 1 : 0);
        number(row.m_dAlertHigh);
        break;
    case 1020:
        cell->SetParam(row.m_bAlertLowHit ? 1 : 0);
        number(row.m_dAlertLow);
        break;
    case 1021:
        cell->SetParam(row.m_bAlertTrailingStopHit ? 1 : 0);
        number(row.m_dAlertTrailingStop);
        if (row.m_dAlertTrailingStop == 0)
            cell->SetText("");
        break;
    case 1022:
        cell->SetText(row.m_strHistoricSymbol);
        break;
    case 1023:
        cell->SetText(row.m_strHistoricSource);
        break;
    case 1024:
        cell->SetText(row.m_strCustomText1);
        break;
    case 1025:
        number(row.m_dCustomValue1);
        break;
    case 1026:
        number(row.m_dLowestClose);
        break;
    case 1027:
        cell->SetText(row.m_bShort ? "1" : "0");
        break;
    case 300:
        number(row.m_dLastClose);
        break;
    case 334:
        number(row.m_dHighestHigh);
        break;
    case 335:
        number(row.m_dLowestLow);
        break;
    case 344:
        number(row.m_dHighestVolume);
        break;
    case 345:
        number(row.m_dLowestVolume);
        break;
    case 336:
        SetCellDate(cell, row.m_dHighestHighDate, 0);
        break;
    case 337:
        SetCellDate(cell, row.m_dLowestLowDate, 0);
        break;
    case 338:
        SetCellDate(cell, row.m_dHighestCloseDate, 0);
        break;
    case 339:
        SetCellDate(cell, row.m_dLowestCloseDate, 0);
        break;
    case 346:
        SetCellDate(cell, row.m_dHighestVolumeDate, 0);
        break;
    case 347:
        SetCellDate(cell, row.m_dLowestVolumeDate, 0);
        break;
    default:
        PutFieldInCell(*row.m_pQuote, nFieldId, cell);
        if (nFieldId == 100)
            cell->SetParam(row.m_nTickDirection);
        break;
    }
    cell->SetBackColor(row.m_dSellDate > 0 ? ROW_SOLD_BACK : ROW_BACK);
}
