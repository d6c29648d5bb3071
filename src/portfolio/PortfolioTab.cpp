/*
 * Reads a Grid element's rows into the tab and writes them back, and makes the tab's row edits.
 * Each row lives in two places: its CRowInfo link in lstRows, which holds the order, and its data
 * in pGridData, which AddRow attaches to that link (m_pData). The row set is made only when the
 * first row arrives, by the caller's makeRowSet; while there is none, rows are skipped or refused.
 * Each edit holds the row set's lock only while it touches row data.
 */
#include "portfolio/PortfolioTab.h"

#include "platform/text/StrHelpers.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowFieldTable.h"

// Assigns a fresh set under the grid id. The reference returned is the tab's own member, so it
// stays valid while the tab keeps that set.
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
        // Names are compared in lower case, so "Data" and "DATA" both match.
        const std::string name = AsciiLower(std::string(child->GetName()));
        if (name == "data") {
            const std::string symbol = CPalData::ReadSymbol(child);
            // A row without a symbol is dropped before it uses up a row number.
            if (symbol.empty())
                continue;
            if (!pGridData && makeRowSet)
                makeRowSet();
            if (!pGridData)
                continue;
            auto info = std::make_unique<CRowInfo>();
            // Numbered as TakeRowId numbers them: with grid id 1000 and nNextRow at 100, the rows
            // read get 1100, 1101 and so on.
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
    // An empty tab gives no element, and WriteTabs leaves it out.
    if (lstRows.empty() || !pGridData)
        return nullptr;
    auto* grid = new COXParserElement("Grid");
    grid->AddElement("ColumnSettings")->AddAttribute("Value", columnLayout.Get().first);
    grid->AddElement("ColumnWidths")->AddAttribute("Value", columnLayout.Get().second);
    for (const auto& entry : lstRows) {
        if (!entry->m_pData)
            continue;
        // The lock is taken for one row at a time, so the worker can get in between rows while a
        // large tab is written.
        auto lock = pGridData->Lock();
        entry->m_pData->SaveToXml(grid);
    }
    return grid;
}

const CRowInfo* CPortfolioTab::FindRow(int nRowId) const {
    for (const auto& entry : lstRows)
        if (entry->m_nRowId == nRowId)
            return entry.get();
    return nullptr;
}

const CRowInfo* CPortfolioTab::AddRow(int nRowId, const std::string& strSymbol,
                                      const std::function<void()>& makeRowSet) {
    if (!pGridData && makeRowSet)
        makeRowSet();
    if (!pGridData)
        return nullptr;
    auto info = std::make_unique<CRowInfo>();
    info->m_nRowId = nRowId;
    pGridData->AddRow(info.get(), strSymbol, nullptr);
    lstRows.push_back(std::move(info));
    return lstRows.back().get();
}

bool CPortfolioTab::SetFieldFromText(CPalData& row, int nFieldId, const std::string& strText,
                                     ERefusedEdit* pWhy) {
    const CRowField* field = CRowFieldTable::Find(nFieldId);
    // An unknown field id is a field nobody types into, so nothing changes and the edit counts as
    // accepted.
    if (!field)
        return true;
    switch (field->input) {
    case ERowFieldInput::Text: {
        // A default lock holds no mutex, so a tab without a row set edits the row unlocked.
        std::unique_lock<std::recursive_mutex> lock;
        if (pGridData)
            lock = pGridData->Lock();
        field->pfnSetText(row, strText);
        break;
    }
    case ERowFieldInput::Number:
    case ERowFieldInput::Date: {
        // The table reads the text and holds it to the field's range.
        double value = 0.0;
        // A refused text returns before the lock is taken, and the row is left as it was.
        if (!field->ReadTypedText(strText, &value, pWhy))
            return false;
        std::unique_lock<std::recursive_mutex> lock;
        if (pGridData)
            lock = pGridData->Lock();
        field->pfnSetNumber(row, value);
        break;
    }
    case ERowFieldInput::PickList:
        // Chosen from the field's list, never typed.
    case ERowFieldInput::None:
        break;
    }
    return true;
}

bool CPortfolioTab::DeleteRow(int nRowId) {
    for (auto it = lstRows.begin(); it != lstRows.end(); ++it) {
        if ((*it)->m_nRowId != nRowId)
            continue;
        // A link without data is only taken out of the order.
        if ((*it)->m_pData && pGridData) {
            auto lock = pGridData->Lock();
            (*it)->m_pData->MarkDeleted();
        }
        lstRows.erase(it);
        return true;
    }
    return false;
}

const CRowInfo* CPortfolioTab::MoveRowTo(int nRowId, CPortfolioTab& target,
                                         const std::function<void()>& makeTargetRowSet) {
    const CRowInfo* link = FindRow(nRowId);
    // A move onto the same tab is refused, since it would delete the row before adding it again.
    if (!link || !link->m_pData || !pGridData || &target == this)
        return nullptr;
    if (!target.pGridData && makeTargetRowSet)
        makeTargetRowSet();
    if (!target.pGridData)
        return nullptr;
    // The fields are copied out under this tab's lock and into the new row under the
    // target's: the two locks are never held together.
    CPalData copy;
    {
        auto lock = pGridData->Lock();
        copy.CopyFieldsFrom(*link->m_pData);
    }
    // Deleting only after the target's row set is known to exist means nothing can fail from here
    // on, so a row is never lost.
    DeleteRow(nRowId);
    auto info = std::make_unique<CRowInfo>();
    // The new id comes from the target's numbering, not the source's.
    info->m_nRowId = target.TakeRowId();
    {
        auto lock = target.pGridData->Lock();
        target.pGridData->AddRow(info.get(), copy.GetSymbol(), nullptr);
        info->m_pData->CopyFieldsFrom(copy);
    }
    target.lstRows.push_back(std::move(info));
    return target.lstRows.back().get();
}
