// The system's number formats: percentages red when negative, and signed amounts grouped
// with commas, negatives in brackets and red. Both write fixed "." and "," whatever the
// user's regional settings.
#pragma once

#include "platform/gridkit/core/UGCell.h"

#include <string>

class CNumFormatPercentRed : public CUGCellFormat {
public:
    // The number with the cell's decimals (six without) and "%", unscaled; black from 0 up,
    // red below.
    void FormatCellText(CUGCell* cell) override;
};

class CNumFormatBracketRed : public CUGCellFormat {
public:
    // The number with the cell's decimals (six without), thousands grouped; a negative in
    // brackets without its sign, and red.
    void FormatCellText(CUGCell* cell) override;
};

// v with d decimals, "." as the point, no grouping ("%1.<d>lf" without the locale).
std::string FormatFixed(double v, int d);
// Inserts "," every three integer digits, counted leftwards from the point (or the last
// digit); never in front of the first digit.
std::string GroupThousands(const std::string& text);
