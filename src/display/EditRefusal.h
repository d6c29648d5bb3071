// Why a typed value was refused, told to the user in one line: what was not understood, and
// that Escape brings the old value back. The grid and the Fields pane share the wording.
#pragma once

#include "portfolio/RowFieldTable.h"

#include <string>

// The line for a value typed into the field of that name; a long text is cut short.
std::string DescribeRefusedEdit(const std::string& strField, const std::string& strText,
                                ERefusedEdit why);
