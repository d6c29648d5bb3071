/*
 * Fills fixed-capacity lists of source names with one-letter codes from the two constructors;
 * entries keep insertion order, which fixes each name's index for GetNameAt, and lookups scan
 * linearly so the first exact name wins.
 */
#include "quotes/DataSources.h"

// Past MAX_ENTRIES the entry is dropped; the six quote and two historic sources fit within 10.
bool CDataSourceList::Add(const std::string& name, const std::string& code) {
    if (m_nCount >= MAX_ENTRIES)
        return false;
    m_Entries[m_nCount].m_strName = name;
    m_Entries[m_nCount].m_strCode = code;
    ++m_nCount;
    return true;
}

std::string CDataSourceList::CodeFromName(const std::string& name) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_Entries[i].m_strName == name)
            return m_Entries[i].m_strCode;
    return std::string();
}

std::string CDataSourceList::GetNameList() const {
    std::string list;
    for (int i = 0; i < m_nCount; ++i) {
        list += m_Entries[i].m_strName;
        list += '\n';
    }
    return list;
}

std::string CDataSourceList::GetNameAt(int index) const {
    if (index < 0 || index >= m_nCount)
        return std::string();
    return m_Entries[index].m_strName;
}

CQuoteSourceList::CQuoteSourceList() {
    Add("YAHOO", "Y");
    Add("YAHOO-RT", "R");
    Add("YAHOO-EU", "E");
    Add("YAHOO-INT", "I");
    Add("YAHOO-UK", "U");
    Add("MSN", "M");
}

CHistSourceList::CHistSourceList() {
    Add("YAHOO", "Y");
    Add("MSN", "M");
}
