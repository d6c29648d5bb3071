// The fields a portfolio row holds itself, each described once: its id, its kind, how it is
// read and written, its attribute in the document, how a typed text goes in with the range a
// typed number must keep to, the list a value is chosen from, and the engine id a value is
// answered from. The grid, the Fields pane, the rows' display values, the fetch and the
// document all read this one table; every other field id is the row's quote record's.
#pragma once

#include <cstddef>
#include <span>
#include <string>

class CPalData;

// What a field's value is.
enum class ERowFieldKind {
    Text,     // a text
    Number,   // a double
    Quantity, // a float shown with its fraction's decimals; never below zero
    Date,     // an OLE date, 0 for none
    Flag,     // long (0) or short (1)
};

// How a typed text goes into the field.
enum class ERowFieldInput {
    None,     // worked out or given by the engine: not editable
    Text,     // taken as typed
    Number,   // read as a typed number; an empty text is 0
    Date,     // read as a date; an empty text is no date
    PickList, // chosen from a list (a source, long or short), never typed into the grid
};

// The list a PickList field's value is chosen from.
enum class ERowFieldPickList {
    None,
    QuoteSources,    // the quote sources' names
    HistoricSources, // the historic sources' names
    LongShort,       // long or short: the flag's 0 or 1
};

// How the engine is asked for a value it gives.
enum class ERowFieldHistory {
    None,          // not the engine's
    LastSession,   // the last daily session's, asked without dates
    HoldingPeriod, // over the purchase to sell dates, asked only for a row with a purchase date
};

// Why a typed text cannot go into its field.
enum class ERefusedEdit {
    NotANumber,
    NotADate,
    BelowZero,
    TooLarge,
};

// The engine's answer a field's value rests on: a value without that answer is missing, not 0.
enum class ERowFieldAnswer {
    None,    // the user's input, or worked out from inputs alone
    Price,   // the live request's last price
    History, // the historic request's last close
};

struct CRowField {
    int nId;
    ERowFieldKind kind;
    ERowFieldInput input;
    // The attribute of the row's "Data" element; null for a field the document does not keep.
    const char* pszXmlName;
    // The document keeps the text's quote marks as other marks (QuotesToMarks).
    bool bXmlMarks;

    // The value, by kind: a text for Text, a number for every other kind (a flag is 0 or 1).
    const std::string& (*pfnGetText)(const CPalData& row);
    double (*pfnGetNumber)(const CPalData& row);
    // Whether the alert the field holds is hit (alert fields only).
    bool (*pfnIsHit)(const CPalData& row);
    // The setter: stores the value and recalculates the row. A flag takes "1" for short.
    void (*pfnSetText)(CPalData& row, const std::string& strText);
    void (*pfnSetNumber)(CPalData& row, double dValue);
    // Stores a value the document gave, without the setter's checks and without recalculating:
    // the reader recalculates once the whole row is in.
    void (*pfnPutText)(CPalData& row, const std::string& strText);
    void (*pfnPutNumber)(CPalData& row, double dValue);
    // The range a typed number must lie in (Number input only): a quantity is a float and
    // never below zero, prices and fees are never below zero. The document's values are not
    // held to it: a document is read as it is.
    double dTypedMin;
    double dTypedMax;
    // The list a PickList field is chosen from; None for every other field.
    ERowFieldPickList pickList;
    // The historic engine id the value is answered from, how it is asked, and the member the
    // answer is stored in as it comes (0, None and null for a field the engine does not give).
    // A member rather than a setter: the fetch stores a dozen answers per row on every pass.
    ERowFieldHistory history;
    int nEngineId;
    double CPalData::*pAnswer;

    ERowFieldAnswer answer;

    // Whether a typed number is in the field's range; otherwise false, and *pWhy says why.
    bool AcceptsTypedNumber(double dValue, ERefusedEdit* pWhy = nullptr) const;
    // Reads a text typed into a Number or Date field into the value its setter takes: a number
    // in the user's form or the system's, in the field's range (blank: 0); a date without
    // time in the user's form (empty: no date, 0). False, with *pWhy, for a text the field
    // refuses; *pValue is then left alone.
    bool ReadTypedText(const std::string& strText, double* pValue,
                       ERefusedEdit* pWhy = nullptr) const;

    bool IsEditable() const { return input != ERowFieldInput::None; }
    // Whether a text typed into the field goes in (rather than a choice from a list).
    bool IsTyped() const {
        return input == ERowFieldInput::Text || input == ERowFieldInput::Number ||
               input == ERowFieldInput::Date;
    }
    bool IsText() const { return kind == ERowFieldKind::Text; }
};

class CRowFieldTable {
public:
    // Every field a row holds itself, the document's fields first in the order it writes them.
    static std::span<const CRowField> Fields();
    // The field with this id, or null for a quote record's field.
    static const CRowField* Find(int nFieldId);
};
