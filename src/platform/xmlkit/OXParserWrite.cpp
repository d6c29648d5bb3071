#include "platform/xmlkit/OXParser.h"

#include "platform/xmlkit/OXSyntax.h"

#include "platform/file/FileIO.h"

#include <cerrno>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view EOL = "\r\n";
constexpr size_t INDENT = 3;

bool IsWritableName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name) {
        if (!oxkit::IsNameChar(c))
            return false;
    }
    return true;
}

// Appends an attribute value in quotes. Values go out unchanged in double quotes; one that
// holds a double quote (callers substitute "[/034]", so only a careless caller's) goes in
// single quotes, which the reader also takes, rather than producing a file that reads back
// differently. With both quotes, or a NUL byte, no form reads back: false.
bool AppendValue(std::string& out, std::string_view value) {
    bool bDouble = false, bSingle = false;
    for (char c : value) {
        if (c == '"')
            bDouble = true;
        else if (c == '\'')
            bSingle = true;
        else if (c == '\0')
            return false;
    }
    if (bDouble && bSingle)
        return false;
    char quote = bDouble ? '\'' : '"';
    out += quote;
    out += value;
    out += quote;
    return true;
}

void AppendEscapedText(std::string& out, std::string_view text) {
    size_t nStart = 0;
    // At the very start a byte order mark would be skipped by the reader: write it as a
    // character reference instead.
    if (out.empty() && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        out += "&#xFEFF;";
        nStart = 3;
    }
    for (char c : text.substr(nStart)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

// The start tag, or the whole line of an element without children.
bool AppendStartTag(std::string& out, const COXParserElement& element) {
    if (!IsWritableName(element.GetName()))
        return false;
    out += '<';
    out += element.GetName();
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const COXAttribute* pAttr = element.GetAttribute(i);
        if (!IsWritableName(pAttr->GetName()))
            return false;
        out += ' ';
        out += pAttr->GetName();
        out += '=';
        if (!AppendValue(out, pAttr->GetValue()))
            return false;
    }
    out += element.GetChildCount() == 0 ? "/>" : ">";
    out += EOL;
    return true;
}

// Text-carrying objects; false when the text holds the closing delimiter of its kind and so
// would end early when read back.
bool AppendTextObject(std::string& out, const COXParserText& object) {
    const std::string_view text = object.GetText();
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::string_view open, close;
    switch (object.GetType()) {
    case COXParserObject::TEXT:
        AppendEscapedText(out, text);
        out += EOL;
        return true;
    case COXParserObject::COMMENT:
        open = "<!--";
        close = "-->";
        break;
    case COXParserObject::CDATA:
        open = "<![CDATA[";
        close = "]]>";
        break;
    case COXParserObject::DOCTYPE: {
        // The reader must find its end exactly at the '>' written after the text.
        std::string probe(text);
        probe += '>';
        if (oxkit::FindDoctypeEnd(probe.data(), probe.data() + probe.size()) !=
            probe.data() + text.size())
            return false;
    }
        out += "<!DOCTYPE";
        out += text;
        out += '>';
        out += EOL;
        return true;
    default:
        open = "<?";
        close = "?>";
        break;
    }
    if (text.find(close) != std::string_view::npos)
        return false;
    out += open;
    out += text;
    out += close;
    out += EOL;
    return true;
}

} // namespace

bool COXParser::Write(std::string& strOut) const {
    strOut.clear();
    // Depth-first with an explicit stack, so that no depth of tree can overflow the stack.
    struct CFrame {
        const COXParserElement* pElement;
        int nNext;
    };
    std::vector<CFrame> stack;
    stack.push_back({&m_root, 0});
    while (!stack.empty()) {
        CFrame& top = stack.back();
        size_t nLevel = stack.size() - 1; // indentation of top's children
        if (top.nNext >= top.pElement->GetChildCount()) {
            const COXParserElement* pDone = top.pElement;
            stack.pop_back();
            if (!stack.empty()) {
                strOut.append(INDENT * (nLevel - 1), ' ');
                strOut += "</";
                strOut += pDone->GetName();
                strOut += '>';
                strOut += EOL;
            }
            continue;
        }
        const COXParserObject* pObject = top.pElement->GetChild(top.nNext++);
        strOut.append(INDENT * nLevel, ' ');
        bool bOk;
        if (pObject->GetType() == COXParserObject::ELEMENT) {
            const auto* pElement = static_cast<const COXParserElement*>(pObject);
            // Deeper trees would not read back.
            bOk = nLevel < static_cast<size_t>(MAX_DEPTH) && AppendStartTag(strOut, *pElement);
            if (bOk && pElement->GetChildCount() > 0)
                stack.push_back({pElement, 0});
        } else {
            bOk = AppendTextObject(strOut, *static_cast<const COXParserText*>(pObject));
        }
        if (!bOk) {
            strOut.clear();
            return false;
        }
    }
    return true;
}

bool COXParser::WriteFile(const std::string& strPath, int* pnError) const {
    int err = UNWRITABLE_TREE;
    if (m_root.GetChildCount() > 0) {
        try {
            std::string text;
            // Through a link the file it points to is replaced, and the link stays; an existing
            // document keeps its permissions, and a read-only one is not replaced.
            if (Write(text))
                err = pwkfile::ReplaceFile(strPath, text);
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
        }
    }
    if (pnError)
        *pnError = err;
    return err == 0;
}
