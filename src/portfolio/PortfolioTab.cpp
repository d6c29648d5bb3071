#include "portfolio/PortfolioTab.h"

#include "platform/text/StrHelpers.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"

const std::shared_ptr<CPalGridData>&
CPortfolioTab::MakeRowSet(const CPalDataOptionsHolder* pOptions) {
    pGridData = std::make_shared<CPalGridData>();
    pGridData->SetId(static_cast<std::uint32_t>(nGridId));
    pGridData->SetOptions(pOptions);
    return pGridData;
}

void CPortfolioTab::ReadXml(COXParserElement* pElement, const std::function<void()>& makeRowSet) {
    if (!pElement)
        return;
    for (int i = 0; i < pElement->GetChildCount(); ++i) {
        COXParserObject* object = pElement->GetChild(i);
        if (!object || object->GetType() != COXParserObject::ELEMENT)
            continue;
        auto* child = static_cast<COXParserElement*>(object);
        const std::string name = AsciiLower(std::string(child->GetName()));
        if (name == "data") {
            const std::string symbol = CPalData::ReadSymbol(child);
            if (symbol.empty())
                continue;
            if (!pGridData && makeRowSet)
                makeRowSet();
            if (!pGridData)
                continue;
            auto info = std::make_unique<CRowInfo>();
            info->m_nRowId = nGridId + nNextRow++;
            pGridData->AddRow(info.get(), symbol, child);
            lstRows.push_back(std::move(info));
        } else if (name == "columnsettings" || name == "columnwidths") {
            std::string value = CPalData::ReadAttribute("Value", child);
            if (!value.empty())
                layout.push_back({name == "columnsettings", std::move(value)});
        }
    }
}

COXParserElement* CPortfolioTab::MakeXml() const {
    if (lstRows.empty() || !pGridData)
        return nullptr;
    auto* grid = new COXParserElement("Grid");
    grid->AddElement("ColumnSettings")->AddAttribute("Value", columnLayout.Get().first);
    grid->AddElement("ColumnWidths")->AddAttribute("Value", columnLayout.Get().second);
    for (const auto& entry : lstRows) {
        if (!entry->m_pData)
            continue;
        auto lock = pGridData->Lock();
        entry->m_pData->SaveToXml(grid);
    }
    return grid;
}
