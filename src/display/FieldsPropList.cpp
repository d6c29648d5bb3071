/*
 * Builds and drives the Fields pane's property list. BuildProperties lays out captioned groups
 * from a fixed table of field ids, with one cell for each id the catalogue knows: a date line, a
 * text cell or a number cell. ShowRow fills every cell from one portfolio row, or from a blank
 * row, under the row set's lock. Before it shows a different row, it drops any edit still open.
 * The cells call back through DeleteRow and the refusal handler. ShowRow does nothing until
 * BuildProperties has run, either directly or through CreateList.
 */
#include "display/FieldsPropList.h"

#include "display/RowProperty.h"
#include "display/kwProp.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"
#include "quotes/GlobalOptions.h"

#include <initializer_list>
#include <memory>
#include <mutex>

namespace {

// One group of the pane: its caption and its field ids in display order. An id the catalogue does
// not know gets no cell.
struct SFieldGroup {
    const char* caption;
    std::initializer_list<int> ids;
};

// The pane's layout. The order here is the order of the groups and of the cells within each group.
const SFieldGroup kFieldGroups[] = {
    {"General", {1000, 1001, 1024, 1025, 1027, 135, 1022, 1023}},
    {"Quote", {112, 113, 100, 107, 108, 121, 123, 122, 106, 103, 104, 105,
               109, 101, 115, 102, 138, 140, 148, 149, 110, 111, 187}},
    {"Fundamental",
     {124, 116, 118, 117, 127, 119, 120, 125, 126, 129, 128, 131, 132, 133, 134, 130}},
    {"Alert /Historic",
     {1020, 1019, 1021, 1016, 1015, 1026, 300, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347}},
    {"Purchase", {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}},
    {"Sell", {1010, 1011, 1018, 1012, 1013, 1014}},
    {"Other (Source specific)", {189, 190, 191, 192, 186, 193, 194, 195, 196, 197}},
    {"IQFeed Only", {144, 146, 147, 155, 150, 151, 152, 158, 159, 160, 161, 164, 165, 162, 163,
                     166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 185, 178, 179,
                     180, 181, 182, 183, 184, 145, 139, 141, 142, 143, 153, 154, 156, 157, 188}},
};

// The cells that start with an empty text: the row's own by the row field table, the quote
// record's by the catalogue. Every other cell but the dates starts at 0.
bool IsTextCell(const CFieldDef& def) {
    // A row-table field decides by its kind, so Text and Flag fields start as text (a Flag shows
    // Long or Short). Any other field goes by the catalogue's value kind.
    if (const CRowField* field = CRowFieldTable::Find(def.GetId()))
        return field->kind == ERowFieldKind::Text || field->kind == ERowFieldKind::Flag;
    return def.GetValueKind() == FIELDKIND_TEXT;
}

// The dates the user gives have date lines.
bool IsDateLine(int id) {
    // Only an editable Date field of the row field table gets a date line. A read-only date, or
    // any catalogue-only date, is a plain cell.
    const CRowField* field = CRowFieldTable::Find(id);
    return field && field->kind == ERowFieldKind::Date && field->IsEditable();
}

// Visits every sub-item of every top-level group. The list holds only the groups BuildProperties
// added, so each cell is reached once.
template <typename F> void ForEachCell(const CBCGPPropList& list, F&& f) {
    for (int g = 0; g < list.GetPropertyCount(); ++g) {
        const CBCGPProp* group = list.GetProperty(g);
        for (int i = 0; i < group->GetSubItemsCount(); ++i)
            f(group->GetSubItem(i));
    }
}

void AddSourceOptions(CBCGPProp* cell, const CDataSourceList& sources) {
    // The source list is read until GetNameAt gives an empty name; each name before that becomes a
    // pick option.
    for (int i = 0;; ++i) {
        const std::string name = sources.GetNameAt(i);
        if (name.empty())
            break;
        cell->AddOption(name, true);
    }
}

// Fills a cell's drop-down from the list the row field table names: the configured quote or
// historic sources, or the fixed Long/Short pair. None adds nothing.
void AddPickList(CBCGPProp* cell, ERowFieldPickList list) {
    switch (list) {
    case ERowFieldPickList::QuoteSources:
        AddSourceOptions(cell, theGlobalOptions.m_QuoteSources);
        break;
    case ERowFieldPickList::HistoricSources:
        AddSourceOptions(cell, theGlobalOptions.m_HistSources);
        break;
    case ERowFieldPickList::LongShort:
        cell->AddOption("Long");
        cell->AddOption("Short");
        break;
    case ERowFieldPickList::None:
        break;
    }
}

} // namespace

CFieldsPropList::CFieldsPropList() = default;

CFieldsPropList::~CFieldsPropList() = default;

bool CFieldsPropList::CreateList(CBCGPWndHost* pParent) {
    if (!m_wndPropList.Create(WS_CHILD | WS_VISIBLE, CRect(), pParent, LIST_ID))
        return false;
    BuildProperties();
    return true;
}

void CFieldsPropList::BuildProperties() {
    // Guarded so that a second call, such as CreateList after a direct call, does not add the
    // groups twice.
    if (m_bPropertiesBuilt)
        return;
    m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
    m_wndPropList.SetVSDotNetLook(true);
    // The catalogue lives only for the build; the cells are made from its definitions.
    const auto catalog = std::make_unique<CFieldCatalog>();
    std::vector<CBCGPProp*> groups;
    for (const SFieldGroup& g : kFieldGroups) {
        auto* group = new CBCGPProp(g.caption, 0, false);
        for (const int id : g.ids) {
            const CFieldDef* def = catalog->Find(id);
            if (!def)
                continue;
            if (IsDateLine(id)) {
                // A date line starts at KWPROP_NO_DATE, which draws blank until ShowRow fills it.
                group->AddSubItem(new CTotalsPropDate(*def, COleDateTime(KWPROP_NO_DATE), this));
                continue;
            }
            // The starting variant sets what the cell holds: an empty text for text cells, 0.0
            // otherwise. It is cleared once the cell has been made from it.
            VARIANT v = IsTextCell(*def) ? MakeTextVariant("") : MakeDoubleVariant(0.0);
            auto* cell = new CTotalsProp(*def, v, this);
            VariantClear(&v);
            // A row field is edited as the row field table says: typed into, or chosen from
            // its list (whose line opens though it takes no typing).
            if (const CRowField* field = CRowFieldTable::Find(id)) {
                AddPickList(cell, field->pickList);
                // A pick-list field that takes no typing still opens its line, because
                // CTotalsProp::OnEdit lets pick lists through; only typing is refused.
                cell->AllowEdit(field->IsTyped());
            }
            group->AddSubItem(cell);
        }
        groups.push_back(group);
    }
    for (CBCGPProp* group : groups)
        m_wndPropList.AddProperty(group, true, true);
    m_bPropertiesBuilt = true;
}

CBCGPProp* CFieldsPropList::FindCell(int nFieldId) const {
    // After the first match the lambda returns at once for the remaining cells. A cell that is
    // neither a date line nor a CkwProp is passed over.
    CBCGPProp* found = nullptr;
    ForEachCell(m_wndPropList, [&](CBCGPProp* cell) {
        if (found)
            return;
        if (auto* p = dynamic_cast<CTotalsPropDate*>(cell); p && p->GetFieldId() == nFieldId)
            found = cell;
        else if (auto* k = dynamic_cast<CkwProp*>(cell); k && k->GetFieldId() == nFieldId)
            found = cell;
    });
    return found;
}

void CFieldsPropList::ShowRow(CPalData* pRow, CPalGridData* pRowSet) {
    // There is nothing to fill before the cells exist.
    if (!m_bPropertiesBuilt)
        return;
    // With no row, the row set is dropped as well, so there is no lock to take. Cells then see no
    // current row and refuse to start an edit.
    if (!pRow)
        pRowSet = nullptr;
    // A pointer compare: a refresh of the same row keeps open edits, while a new row (or null)
    // drops them first, so half-typed text is never written into the wrong row.
    const bool switched = pRow != m_pCurrentRow;
    if (switched)
        EndPendingEdits();
    m_pCurrentRow = pRow;
    m_pCurrentRowSet = pRowSet;

    // With no row, a default-made CPalData stands in so that every cell is filled from one source.
    // It lives only for this call.
    std::unique_ptr<CPalData> blank;
    const CPalData* source = pRow;
    if (!source) {
        blank = std::make_unique<CPalData>();
        source = blank.get();
    }
    // Read once, outside the loop. An empty option keeps the field's own caption.
    const std::string customText = theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1);
    const std::string customValue = theGlobalOptions.GetString(OPTID_HEADER_CUSTOMVALUE1);
    // The lock stays empty when there is no row set. Otherwise it is held across every fill, so
    // all cells read one state of the row.
    std::unique_lock<std::recursive_mutex> lock;
    if (pRowSet)
        lock = pRowSet->Lock();
    ForEachCell(m_wndPropList, [&](CBCGPProp* cell) {
        bool editing = false;
        if (auto* prop = dynamic_cast<CTotalsProp*>(cell)) {
            editing = prop->IsEditing();
            if (prop->GetFieldId() == FID_CUSTOM_TEXT1 && !customText.empty())
                prop->SetName(customText, true);
            else if (prop->GetFieldId() == FID_CUSTOM_VALUE1 && !customValue.empty())
                prop->SetName(customValue, true);
        } else if (auto* date = dynamic_cast<CTotalsPropDate*>(cell)) {
            editing = date->IsEditing();
        }
        // On a refresh of the same row, a cell being edited is skipped so the user's typing is not
        // overwritten. On a switch every cell is refilled, since its edit was already dropped
        // above.
        if (switched || !editing)
            FillProperty(*source, cell);
    });
}

void CFieldsPropList::EndPendingEdits() {
    // With no row shown, no cell could have started an edit.
    if (!m_pCurrentRow)
        return;
    // Dropping writes nothing, so the row shown stays where it is.
    if (m_wndPropList.GetEditedItem())
        m_wndPropList.EndEditItem(false);
    // After the list's own in-place edit is ended without saving, each cell still marked as
    // editing is reset through DropEdit.
    ForEachCell(m_wndPropList, [](CBCGPProp* cell) {
        if (auto* prop = dynamic_cast<CTotalsProp*>(cell); prop && prop->IsEditing())
            prop->DropEdit();
        else if (auto* date = dynamic_cast<CTotalsPropDate*>(cell); date && date->IsEditing())
            date->DropEdit();
    });
}

void CFieldsPropList::DeleteRow(CPalData* pRow) {
    // Ignored when there is no row or no handler.
    if (pRow && m_fnDeleteRow)
        m_fnDeleteRow(pRow);
}
