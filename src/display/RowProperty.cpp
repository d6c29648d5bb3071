#include "display/RowProperty.h"

#include "display/QuoteProperty.h"
#include "display/kwProp.h"
#include "portfolio/PalData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

#include <optional>

namespace {

std::optional<std::string> RowText(const CPalData& row, int id) {
    switch (id) {
    case 1000:
        return row.m_strSymbol;
    case 1001:
        return row.m_strSource;
    case 1022:
        return row.m_strHistoricSymbol;
    case 1023:
        return row.m_strHistoricSource;
    case 1024:
        return row.m_strCustomText1;
    case 1027:
        return std::string(row.m_bShort ? "Short" : "Long");
    default:
        return std::nullopt;
    }
}

std::optional<double> RowNumber(const CPalData& row, int id) {
    switch (id) {
    case 1003:
        return row.m_dPrice;
    case 1004:
        return row.m_fQuantity;
    case 1005:
        return row.m_dFees;
    case 1006:
        return row.m_dCost;
    case 1007:
        return row.m_dValue;
    case 1008:
        return row.m_dGain;
    case 1009:
        return row.m_dGainPercent;
    case 1011:
        return row.m_dSellPrice;
    case 1012:
        return row.m_dRealizedValue;
    case 1013:
        return row.m_dRealizedGain;
    case 1014:
        return row.m_dRealizedPercent;
    case 1015:
        return row.m_dHighestClose;
    case 1016:
        return row.m_dTrailingDrawdown;
    case 1018:
        return row.m_dSellFees;
    case 1019:
        return row.m_dAlertHigh;
    case 1020:
        return row.m_dAlertLow;
    case 1021:
        return row.m_dAlertTrailingStop;
    case 1025:
        return row.m_dCustomValue1;
    case 1026:
        return row.m_dLowestClose;
    case 300:
        return row.m_dLastClose;
    case 334:
        return row.m_dHighestHigh;
    case 335:
        return row.m_dLowestLow;
    case 336:
        return row.m_dHighestHighDate;
    case 337:
        return row.m_dLowestLowDate;
    case 338:
        return row.m_dHighestCloseDate;
    case 339:
        return row.m_dLowestCloseDate;
    case 344:
        return row.m_dHighestVolume;
    case 345:
        return row.m_dLowestVolume;
    case 346:
        return row.m_dHighestVolumeDate;
    case 347:
        return row.m_dLowestVolumeDate;
    default:
        return std::nullopt;
    }
}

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

} // namespace

void FillProperty(const CPalData& row, CBCGPProp* pItem) {
    if (auto* date = dynamic_cast<CTotalsPropDate*>(pItem)) {
        double d = 0.0;
        if (date->GetFieldId() == 1002)
            d = row.m_dDate;
        else if (date->GetFieldId() == 1010)
            d = row.m_dSellDate;
        else
            return;
        date->SetDate(COleDateTime(d == 0.0 ? KWPROP_NO_DATE : d));
        return;
    }
    auto* prop = dynamic_cast<CkwProp*>(pItem);
    if (!prop)
        return;
    const int id = prop->GetFieldId();
    if (auto text = RowText(row, id)) {
        SetText(prop, *text);
    } else if (auto number = RowNumber(row, id)) {
        SetNumber(prop, *number);
    } else if (const CBaseQuote* quote = row.GetQuote()) {
        PutFieldInProperty(*quote, prop);
    } else if (row.GetFieldTable() && row.GetFieldTable()->IsTextField(id)) {
        SetText(prop, std::string());
    } else {
        SetNumber(prop, 0.0);
    }
}
