// The field catalogue: every value the system shows, stores, edits or asks the engine for is
// named by a field id; the catalogue holds, per id, its names and how it is held and shown.
// Records are 8 bytes of constant data (names are offsets into one shared pool), so a
// catalogue copy per portfolio row is a flat copy of a few KB.
#pragma once

#include <cstdint>
#include <string>

// Display styles.
constexpr int FIELDSTYLE_TEXT = 1;
constexpr int FIELDSTYLE_NUMBER = 2;
constexpr int FIELDSTYLE_DATE = 4;
constexpr int FIELDSTYLE_BRACKETNEG = 6;

// Value kinds.
constexpr int FIELDKIND_TEXT = 0;
constexpr int FIELDKIND_NUMBER = 1;
constexpr int FIELDKIND_DATE = 2;

// Data types (select a property cell's format).
constexpr int FIELDTYPE_INTEGER = 0;
constexpr int FIELDTYPE_PERCENT = 2;
constexpr int FIELDTYPE_NUMBER = 3;
constexpr int FIELDTYPE_DATE = 4;
constexpr int FIELDTYPE_TIME = 5;
constexpr int FIELDTYPE_DATETIME = 6;
constexpr int FIELDTYPE_INDICATOR = 7;
constexpr int FIELDTYPE_TEXT = 10;

// Only a column of every quote record; the catalogue has no record for it.
constexpr int FIELD_QUOTE_RESERVED = 1028;

// The id blocks.
struct CFieldBlock {
    int first;
    int last;
    constexpr bool Contains(int id) const { return id >= first && id <= last; }
};
constexpr CFieldBlock FIELDS_INTRADAY{1, 14};
constexpr CFieldBlock FIELDS_QUOTE{100, 197};
constexpr CFieldBlock FIELDS_HIST_DAILY{300, 364};
constexpr CFieldBlock FIELDS_HIST_WEEKLY{400, 464};
constexpr CFieldBlock FIELDS_HIST_MONTHLY{500, 564};
constexpr CFieldBlock FIELDS_PORTFOLIO{1000, 1040};
constexpr CFieldBlock FIELDS_IND_DAILY{2000, 2032};
constexpr CFieldBlock FIELDS_IND_WEEKLY{2200, 2232};
constexpr CFieldBlock FIELDS_IND_MONTHLY{2400, 2432};
constexpr CFieldBlock FIELDS_IND_INTRADAY{6000, 6009};

class CFieldDef {
public:
    // The fourteen combinations of display style, decimals, value kind and data type.
    enum Attr : std::uint8_t {
        ATTR_T,
        ATTR_TR,
        ATTR_P,
        ATTR_A,
        ATTR_Q,
        ATTR_C,
        ATTR_PC,
        ATTR_I,
        ATTR_BA,
        ATTR_BP,
        ATTR_D,
        ATTR_D3,
        ATTR_TM,
        ATTR_DT,
    };

    constexpr CFieldDef() = default;
    // Names are offsets into the catalogue's name pool.
    constexpr CFieldDef(int id, int shortName, int longName, Attr attr, bool editable)
        : m_nId(static_cast<std::uint16_t>(id)),
          m_nShortName(static_cast<std::uint16_t>(shortName)),
          m_nLongName(static_cast<std::uint16_t>(longName)), m_nAttr(attr), m_bEditable(editable) {}

    int GetId() const { return m_nId; }
    std::string GetShortName() const { return ShortNameText(); }
    std::string GetLongName() const { return LongNameText(); }
    bool IsEditable() const { return m_bEditable; }
    int GetDisplayStyle() const;
    int GetDecimals() const;
    int GetValueKind() const;
    int GetDataType() const;

    // The names without a copy; valid for the whole run.
    const char* ShortNameText() const;
    const char* LongNameText() const;

private:
    std::uint16_t m_nId = 0;
    std::uint16_t m_nShortName = 0;
    std::uint16_t m_nLongName = 0;
    std::uint8_t m_nAttr = 0;
    bool m_bEditable = false;
};

class CFieldCatalog {
public:
    static constexpr int RECORD_COUNT = 451;

    CFieldCatalog();
    ~CFieldCatalog() = default;

    // The record of the id, or null for an id without a record. No allocation, no scan.
    const CFieldDef* Find(int nFieldId) const;
    bool IsTextField(int nFieldId) const;
    // 0 for an id without a record.
    int GetDisplayStyle(int nFieldId) const;

    // The records in catalogue order (ascending id).
    const CFieldDef* begin() const { return m_Records; }
    const CFieldDef* end() const { return m_Records + RECORD_COUNT; }

private:
    CFieldDef m_Records[RECORD_COUNT];
};
