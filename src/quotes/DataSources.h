// The quote and historic data-source lists: names such as "YAHOO-RT" with their one-letter
// codes, kept in the order added.
#pragma once

#include <string>

struct CDataSourceEntry {
    std::string m_strName;
    std::string m_strCode;
};

class CDataSourceList {
public:
    static constexpr int MAX_ENTRIES = 10;

    CDataSourceList() = default;

    // Appends an entry; a full list ignores further entries and returns false.
    bool Add(const std::string& name, const std::string& code);
    // Adds every name, in list order, through the given adder (a combo box's append).
    template <typename AddString> void FillComboNames(AddString&& addString) const {
        for (int i = 0; i < m_nCount; ++i)
            addString(m_Entries[i].m_strName);
    }
    // Code of the first entry with exactly this name; "" when there is none.
    std::string CodeFromName(const std::string& name) const;
    // Every name followed by "\n", in list order.
    std::string GetNameList() const;
    // "" for an index outside the list.
    std::string GetNameAt(int index) const;
    int GetCount() const { return m_nCount; }

private:
    CDataSourceEntry m_Entries[MAX_ENTRIES];
    int m_nCount = 0;
};

class CQuoteSourceList : public CDataSourceList {
public:
    CQuoteSourceList();
};

class CHistSourceList : public CDataSourceList {
public:
    CHistSourceList();
};
