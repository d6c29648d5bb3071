// A portfolio row's value of one field into a property cell of the Fields pane: the fields of
// the row field table (portfolio/RowFieldTable.h) from the row, the rest from its quote record.
#pragma once

class CPalData;
class CBCGPProp;

// Fills a CTotalsPropDate or a CkwProp by its field id; any other item is left alone. The
// caller holds the lock of the row's row set.
void FillProperty(const CPalData& row, CBCGPProp* pItem);
