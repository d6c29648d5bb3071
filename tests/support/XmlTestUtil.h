// Helpers for the XML kit's tests: a compact dump of a tree for comparisons and a recorder of
// parse errors (the scratch folder and file helpers are in support/TestFiles.h).
#pragma once

#include "platform/xmlkit/OXParser.h"

#include "support/TestFiles.h"

#include <string>
#include <vector>

namespace testsupport {

// One line per object, indented by depth: "<name a=v b=v>" for an element, "T:", "C:",
// "P:", "D:", "Y:" for text, comment, processing instruction, CDATA and document type.
inline void DumpInto(const COXParserElement& element, int depth, std::string& out) {
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const COXParserObject* pObject = element.GetChild(i);
        out.append(static_cast<size_t>(depth) * 2, ' ');
        if (pObject->GetType() == COXParserObject::ELEMENT) {
            const auto& child = static_cast<const COXParserElement&>(*pObject);
            out += "<";
            out += child.GetName();
            for (int a = 0; a < child.GetAttributeCount(); ++a) {
                out += " ";
                out += child.GetAttribute(a)->GetName();
                out += "=";
                out += child.GetAttribute(a)->GetValue();
            }
            out += ">\n";
            DumpInto(child, depth + 1, out);
        } else {
            static const char* const kinds[] = {"?", "P", "C", "E", "T", "D", "Y"};
            out += std::string(kinds[pObject->GetType()]) + ":";
            out += static_cast<const COXParserText*>(pObject)->GetText();
            out += "\n";
        }
    }
}

inline std::string Dump(const COXParserElement& root) {
    std::string out;
    DumpInto(root, 0, out);
    return out;
}

struct CError {
    int nCode;
    std::string strMessage;
    int nLine;
    int nColumn;
    void* pContext;
};

struct CErrorLog {
    std::vector<CError> errors;

    static int Record(int nCode, const char* pszMessage, int nLine, int nColumn, void* pContext) {
        static_cast<CErrorLog*>(pContext)->errors.push_back(
            {nCode, pszMessage, nLine, nColumn, pContext});
        return 0;
    }
    void Attach(COXParser& parser) { parser.SetErrorCallback(&CErrorLog::Record, this); }
};

} // namespace testsupport
