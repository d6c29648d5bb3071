// Puts a value straight into a row's input, as a document read does: no setter's checks and no
// recalculation, so a test can set up a row the setters would never make.
#pragma once

#include "portfolio/PalData.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/FieldIds.h"

#include <string>

namespace testsupport {

inline void PutRowInput(CPalData& row, int nFieldId, double dValue) {
    CRowFieldTable::Find(nFieldId)->pfnPutNumber(row, dValue);
}

inline void PutRowInput(CPalData& row, int nFieldId, const std::string& strText) {
    CRowFieldTable::Find(nFieldId)->pfnPutText(row, strText);
}

} // namespace testsupport
