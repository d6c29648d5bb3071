// The row's "Data" element of the document file.
#include "portfolio/PalData.h"

#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/FieldIds.h"
#include "quotes/NumberHelpers.h"
#include "quotes/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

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

// A text field's attribute; a field the document keeps with marks gets its quotes back.
std::string ReadText(const CRowField& field, const COXParserElement* pElement) {
    std::string text = CPalData::ReadAttribute(field.pszXmlName, pElement);
    return field.bXmlMarks ? MarksToQuotes(std::move(text)) : text;
}

} // namespace

bool CPalData::SaveToXml(COXParserElement* pParent) const {
    COXParserElement* e = pParent->AddElement("Data");
    for (const CRowField& field : CRowFieldTable::Fields()) {
        if (!field.pszXmlName)
            continue;
        switch (field.kind) {
        case ERowFieldKind::Text: {
            const std::string& text = field.pfnGetText(*this);
            if (field.bXmlMarks)
                e->AddAttribute(field.pszXmlName, QuotesToMarks(text));
            else
                e->AddAttribute(field.pszXmlName, text);
            break;
        }
        case ERowFieldKind::Flag:
            if (field.pfnGetNumber(*this) != 0)
                e->AddAttribute(field.pszXmlName, "1");
            break;
        default:
            e->AddAttribute(field.pszXmlName, FormatTrimmedNumber(field.pfnGetNumber(*this)));
            break;
        }
    }
    return true;
}

std::string CPalData::ReadAttribute(const char* pszName, const COXParserElement* pElement) {
    const COXAttribute* a = pElement ? pElement->FindAttribute(pszName, false) : nullptr;
    return a ? std::string(a->GetValue()) : std::string();
}

std::string CPalData::ReadSymbol(const COXParserElement* pElement) {
    return ReadText(*CRowFieldTable::Find(FID_SYMBOL), pElement);
}

double CPalData::ReadAttributeNumber(const char* pszName, const COXParserElement* pElement) {
    const std::string text = ReadAttribute(pszName, pElement);
    double value = 0.0;
    if (TryParseWrittenNumber(text, &value))
        return value;
    // A hand-edited value may carry the dressings of a shown amount.
    return ParseDisplayNumber(text.c_str());
}

void CPalData::LoadFromXml(const std::string& strSymbol, COXParserElement* pElement) {
    // The symbol is the element's key: the caller has read it.
    m_strSymbol = strSymbol;
    ClearLastUpdate();
    for (const CRowField& field : CRowFieldTable::Fields()) {
        if (!field.pszXmlName || field.nId == FID_SYMBOL)
            continue;
        switch (field.kind) {
        case ERowFieldKind::Text:
            field.pfnPutText(*this, ReadText(field, pElement));
            break;
        case ERowFieldKind::Flag:
            field.pfnPutNumber(*this, ReadAttribute(field.pszXmlName, pElement) == "1" ? 1 : 0);
            break;
        default:
            field.pfnPutNumber(*this, ReadAttributeNumber(field.pszXmlName, pElement));
            break;
        }
    }
    if (m_strSource == "YAHOO-ECN")
        m_strSource = "YAHOO-RT";
    Recalculate(nullptr);
}

void CPalData::CopyFieldsFrom(const CPalData& other) {
    m_strSymbol = other.m_strSymbol;
    ClearLastUpdate();
    for (const CRowField& field : CRowFieldTable::Fields()) {
        if (!field.pszXmlName || field.nId == FID_SYMBOL)
            continue;
        if (field.kind == ERowFieldKind::Text)
            field.pfnPutText(*this, field.pfnGetText(other));
        else
            field.pfnPutNumber(*this, field.pfnGetNumber(other));
    }
    Recalculate(nullptr);
}
