// One field of a quote record into a grid cell. Text or number is decided by the record's
// field catalogue, never by what the record happens to hold.
#pragma once

class CBaseQuote;
class CUGCell;

// Id 0 or below: an empty cell. A text field: its text. A date field: SetCellDate with the
// user's short date (0.0: number 0, no text). Any other field: its number. A NaN or an
// infinity in a number or date field: an empty cell, as a missing value. Only the value is
// set; decimals, alignment and format come from the column.
void PutFieldInCell(const CBaseQuote& quote, int nFieldId, CUGCell* cell);
