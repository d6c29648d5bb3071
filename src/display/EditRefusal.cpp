/*
 * Builds the one-line message shown when a typed value is refused. Quoted trims and quotes the
 * typed text. DescribeRefusedEdit adds an optional "field: " prefix, a reason chosen by the
 * refusal kind, and a closing hint about Escape.
 */
#include "display/EditRefusal.h"

namespace {

// A pasted page of text would push the rest of the line out of the status bar.
constexpr size_t kShownChars = 40;

std::string Quoted(const std::string& strText) {
    std::string shown = strText;
    if (shown.size() > kShownChars) {
        // Cut before a character, not inside one.
        size_t cut = kShownChars;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so stepping back over such
        // bytes puts the cut at the start of a character. If byte 40 is the second byte of a
        // two-byte character, the cut becomes 39.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
        shown += "...";
    }
    return "\"" + shown + "\"";
}

} // namespace

std::string DescribeRefusedEdit(const std::string& strField, const std::string& strText,
                                ERefusedEdit why) {
    std::string line = strField.empty() ? std::string() : strField + ": ";
    switch (why) {
    case ERefusedEdit::NotANumber:
        line += Quoted(strText) + " is not a number. Type a number";
        break;
    case ERefusedEdit::NotADate:
        line += Quoted(strText) + " is not a date. Type a date such as 05-Mar-25";
        break;
    case ERefusedEdit::BelowZero:
        line += Quoted(strText) +
                " is below zero (a short position is set in the Long/Short column). Type 0 or "
                "more";
        break;
    case ERefusedEdit::TooLarge:
        line += Quoted(strText) + " is too large. Type a smaller number";
        break;
    }
    return line + ", or press Escape to restore the old value.";
}
