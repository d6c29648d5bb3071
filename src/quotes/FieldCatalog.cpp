/*
 * Builds a master array of field records and an id-to-index table at compile time from the
 * generated record table, and answers lookups from them. Each catalogue object starts as a flat
 * copy of that master array. Find maps an id through the shared index to the object's own copy of
 * the record. A record's style, decimals, kind and type come from the row of kAttrs chosen by its
 * attribute byte, and its names are pointers into the shared name pool.
 */
#include "quotes/FieldCatalog.h"

#include <array>
#include <cstring>

namespace {

struct FieldRecordSource {
    int id;
    int shortName;
    int longName;
    CFieldDef::Attr attr;
    bool editable;
};

using enum CFieldDef::Attr;
#include "quotes/FieldCatalogTable.inc"

// The table must hold exactly RECORD_COUNT records, and the pool must stay under 65536 bytes
// because a record holds its name offsets in 16 bits.
static_assert(sizeof(kRecords) / sizeof(kRecords[0]) == CFieldCatalog::RECORD_COUNT);
static_assert(sizeof(kNamePool) < 65536);

struct AttrValues {
    signed char style, decimals, kind, type;
};
// Indexed by CFieldDef::Attr.
constexpr AttrValues kAttrs[] = {
    {FIELDSTYLE_TEXT, -1, FIELDKIND_TEXT, FIELDTYPE_TEXT},          // T
    {FIELDSTYLE_TEXT, -2, FIELDKIND_TEXT, FIELDTYPE_TEXT},          // TR
    {FIELDSTYLE_NUMBER, 3, FIELDKIND_NUMBER, FIELDTYPE_NUMBER},     // P
    {FIELDSTYLE_NUMBER, 2, FIELDKIND_NUMBER, FIELDTYPE_NUMBER},     // A
    {FIELDSTYLE_NUMBER, 0, FIELDKIND_NUMBER, FIELDTYPE_NUMBER},     // Q
    {FIELDSTYLE_NUMBER, 0, FIELDKIND_NUMBER, FIELDTYPE_INTEGER},    // C
    {FIELDSTYLE_NUMBER, 2, FIELDKIND_NUMBER, FIELDTYPE_PERCENT},    // PC
    {FIELDSTYLE_NUMBER, 5, FIELDKIND_NUMBER, FIELDTYPE_INDICATOR},  // I
    {FIELDSTYLE_BRACKETNEG, 2, FIELDKIND_NUMBER, FIELDTYPE_NUMBER}, // BA
    {FIELDSTYLE_BRACKETNEG, 3, FIELDKIND_NUMBER, FIELDTYPE_NUMBER}, // BP
    {FIELDSTYLE_DATE, -1, FIELDKIND_DATE, FIELDTYPE_DATE},          // D
    {FIELDSTYLE_DATE, 3, FIELDKIND_DATE, FIELDTYPE_DATE},           // D3
    {FIELDSTYLE_DATE, -1, FIELDKIND_DATE, FIELDTYPE_TIME},          // TM
    {FIELDSTYLE_DATE, -1, FIELDKIND_DATE, FIELDTYPE_DATETIME},      // DT
};

constexpr int kMaxId = 6009;

// Id to record index, -1 where there is no record; shared by every catalogue.
constexpr auto kIndexOfId = [] {
    // Every record id must lie in 0..kMaxId; where two records share an id, the later one wins. A
    // short is enough because indices run from 0 to 450.
    std::array<short, kMaxId + 1> index{};
    for (auto& i : index)
        i = -1;
    for (int r = 0; r < CFieldCatalog::RECORD_COUNT; ++r)
        index[kRecords[r].id] = static_cast<short>(r);
    return index;
}();

constexpr auto kMaster = [] {
    std::array<CFieldDef, CFieldCatalog::RECORD_COUNT> records{};
    for (int r = 0; r < CFieldCatalog::RECORD_COUNT; ++r) {
        const FieldRecordSource& s = kRecords[r];
        records[r] = CFieldDef(s.id, s.shortName, s.longName, s.attr, s.editable);
    }
    return records;
}();

} // namespace

int CFieldDef::GetDisplayStyle() const {
    return kAttrs[m_nAttr].style;
}
int CFieldDef::GetDecimals() const {
    return kAttrs[m_nAttr].decimals;
}
int CFieldDef::GetValueKind() const {
    return kAttrs[m_nAttr].kind;
}
int CFieldDef::GetDataType() const {
    return kAttrs[m_nAttr].type;
}
const char* CFieldDef::ShortNameText() const {
    return kNamePool + m_nShortName;
}
const char* CFieldDef::LongNameText() const {
    return kNamePool + m_nLongName;
}

CFieldCatalog::CFieldCatalog() {
    // A byte copy of the compile-time master, so construction neither allocates nor runs any
    // per-record code.
    std::memcpy(static_cast<void*>(m_Records), kMaster.data(), sizeof(m_Records));
}

const CFieldDef* CFieldCatalog::Find(int nFieldId) const {
    // Ids outside 0..kMaxId, negative ones included, are refused before the index is read.
    if (nFieldId < 0 || nFieldId > kMaxId)
        return nullptr;
    const int r = kIndexOfId[static_cast<size_t>(nFieldId)];
    return r < 0 ? nullptr : &m_Records[r];
}

bool CFieldCatalog::IsTextField(int nFieldId) const {
    const CFieldDef* def = Find(nFieldId);
    return def && def->GetValueKind() == FIELDKIND_TEXT;
}

int CFieldCatalog::GetDisplayStyle(int nFieldId) const {
    const CFieldDef* def = Find(nFieldId);
    return def ? def->GetDisplayStyle() : 0;
}
