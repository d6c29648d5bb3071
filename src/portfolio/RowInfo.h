// A grid's link to one of its rows: the row id (the key in the row set) and the row.
#pragma once

class CPalData;

struct CRowInfo {
    int m_nRowId = 0;
    CPalData* m_pData = nullptr;
};
