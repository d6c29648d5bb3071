// The row's "Data" element of the document file.
#include "portfolio/PalData.h"

#include "platform/xmlkit/OXParserElement.h"
#include "quotes/NumberHelpers.h"
#include "quotes/TextHelpers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A number in the form the document writes it ('.' as the point, no grouping, any length), or
// false. Large values are hundreds of digits long, longer than a shown amount may be.
bool TryParseWrittenNumber(std::string_view text, double* pValue) {
    double value = 0.0;
    const char* const pEnd = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), pEnd, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != pEnd || !std::isfinite(value))
        return false;
    *pValue = value;
    return true;
}

} // namespace

bool CPalData::SaveToXml(COXParserElement* pParent) const {
    COXParserElement* e = pParent->AddElement("Data");
    auto number = [e](const char* name, double value) {
        e->AddAttribute(name, FormatTrimmedNumber(value));
    };
    e->AddAttribute("Symbol", QuotesToMarks(m_strSymbol));
    e->AddAttribute("Source", m_strSource);
    number("Quantity", static_cast<double>(m_fQuantity));
    number("Price", m_dPrice);
    number("Fees", m_dFees);
    number("Date", m_dDate);
    number("SellPrice", m_dSellPrice);
    number("SellFees", m_dSellFees);
    number("SellDate", m_dSellDate);
    number("AlertHigh", m_dAlertHigh);
    number("AlertLow", m_dAlertLow);
    number("AlertTrailingStop", m_dAlertTrailingStop);
    e->AddAttribute("HistoricSymbol", QuotesToMarks(m_strHistoricSymbol));
    e->AddAttribute("HistoricSource", m_strHistoricSource);
    e->AddAttribute("CustomText1", QuotesToMarks(m_strCustomText1));
    number("CustomValue1", m_dCustomValue1);
    if (m_bShort)
        e->AddAttribute("Short", "1");
    return true;
}

std::string CPalData::ReadAttribute(const char* pszName, COXParserElement* pElement) {
    const COXAttribute* a = pElement ? pElement->FindAttribute(pszName, false) : nullptr;
    return a ? std::string(a->GetStringValue()) : std::string();
}

double CPalData::ReadAttributeNumber(const char* pszName, COXParserElement* pElement) {
    const std::string text = ReadAttribute(pszName, pElement);
    double value = 0.0;
    if (TryParseWrittenNumber(text, &value))
        return value;
    // A hand-edited value may carry the dressings of a shown amount.
    return ParseDisplayNumber(text.c_str());
}

void CPalData::LoadFromXml(const std::string& strSymbol, COXParserElement* pElement) {
    m_strSymbol = strSymbol;
    ClearLastUpdate();
    m_strSource = ReadAttribute("Source", pElement);
    if (m_strSource == "YAHOO-ECN")
        m_strSource = "YAHOO-RT";
    // A quantity beyond a float's range is a number the row cannot hold: it reads as 0.
    const double quantity = ReadAttributeNumber("Quantity", pElement);
    m_fQuantity = std::fabs(quantity) <= FLT_MAX ? static_cast<float>(quantity) : 0.0f;
    m_dPrice = ReadAttributeNumber("Price", pElement);
    m_dDate = ReadAttributeNumber("Date", pElement);
    m_dFees = ReadAttributeNumber("Fees", pElement);
    m_dSellPrice = ReadAttributeNumber("SellPrice", pElement);
    m_dSellFees = ReadAttributeNumber("SellFees", pElement);
    m_dSellDate = ReadAttributeNumber("SellDate", pElement);
    m_dAlertHigh = ReadAttributeNumber("AlertHigh", pElement);
    m_dAlertLow = ReadAttributeNumber("AlertLow", pElement);
    m_dAlertTrailingStop = ReadAttributeNumber("AlertTrailingStop", pElement);
    m_strHistoricSymbol = MarksToQuotes(ReadAttribute("HistoricSymbol", pElement));
    m_strHistoricSource = ReadAttribute("HistoricSource", pElement);
    m_strCustomText1 = MarksToQuotes(ReadAttribute("CustomText1", pElement));
    m_dCustomValue1 = ReadAttributeNumber("CustomValue1", pElement);
    m_bShort = ReadAttribute("Short", pElement) == "1";
    Recalculate(nullptr);
}
