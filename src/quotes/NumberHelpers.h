// Number reading, printing, rounding and change-noting helpers. None of them depends on the
// user's locale (the decimal point is always '.'), but for TryParseTypedNumber, which reads
// what a user types.
#pragma once

#include <string>

// Reads a number from a text a person may have typed or formatted: blanks, quotes, "$",
// brackets for a negative amount, thousands separators, a percent sign, an exponent.
// 0.0 when the text is refused.
double ParseDisplayNumber(const char* text);
// The same, telling a refused text (false, *pValue untouched) from a 0 that was written.
bool TryParseDisplayNumber(const char* text, double* pValue);

// A number a user typed into a cell that shows numbers in the user's form: read with the
// decimal point and group separator of the C library's current locale first ("1.000,5" under
// a German locale), then as TryParseDisplayNumber reads it. Under a locale that writes
// numbers as the C form does, the same as TryParseDisplayNumber.
bool TryParseTypedNumber(const char* text, double* pValue);

// The value with six decimals, trailing zeros and a trailing point removed.
std::string FormatTrimmedNumber(double value);

// Rounds halves away from zero to a whole number.
double RoundHalfAway(double value);

// Rounds *value in place to digits decimals (-6 to 6; other counts leave it unchanged).
void RoundToDigits(double* value, int digits);

// Stores value into *target when it differs and then sets *changed; never clears *changed.
void UpdateIntValue(int* target, int value, bool* changed);
// As UpdateIntValue; a NaN on either side counts as different.
void UpdateDoubleValue(double* target, double value, bool* changed);
