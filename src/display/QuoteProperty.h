// A quote record's value of one field into a property cell of the Fields pane. Texts and
// numbers are told apart by the catalogue the record was given, not by what the record holds.
#pragma once

class CBaseQuote;
class CBCGPProp;

// Sets the value of a CkwProp (its field id's value from the record, text or number; a date
// as its OLE date number); any other property is left alone.
void PutFieldInProperty(const CBaseQuote& quote, CBCGPProp* pProp);
