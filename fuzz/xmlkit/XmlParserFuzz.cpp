// Any bytes: the parser must end without a crash, a hang or a leak, report at most one
// error, and keep a tree that the writer can write and the parser read back unchanged.
#include "platform/xmlkit/OXParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CErrors {
    int nCount = 0;
    bool bBad = false;
};

int OnError(int nError, const char* pszMessage, int nLine, int nColumn, void* pContext) {
    // pContext is the CErrors given to SetErrorCallback.
    auto* pErrors = static_cast<CErrors*>(pContext);
    ++pErrors->nCount;
    std::string message(pszMessage);
    // Flags a message longer than MAX_MESSAGE, error 0, a code with no text of its own, or a
    // position below 1 (allowed only for a null-buffer error).
    if (message.size() > COXParser::MAX_MESSAGE || nError == 0 ||
        std::string(COXParser::GetErrorText(nError)) == "Unknown Error" ||
        (nError != COXParser::ERROR_NULL_BUFFER && (nLine < 1 || nColumn < 1)))
        pErrors->bBad = true;
    return 0;
}

void Check(bool bOk) {
    // std::abort makes the fuzzer record the input as a crash.
    if (!bOk)
        std::abort();
}

bool SameObject(const COXParserObject& a, const COXParserObject& b) {
    // Compares one node only: type, then text for a non-element, or name, counts and attributes in
    // order. Children are left to SameTree.
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() != COXParserObject::ELEMENT)
        return static_cast<const COXParserText&>(a).GetText() ==
               static_cast<const COXParserText&>(b).GetText();
    const auto& x = static_cast<const COXParserElement&>(a);
    const auto& y = static_cast<const COXParserElement&>(b);
    if (x.GetName() != y.GetName() || x.GetAttributeCount() != y.GetAttributeCount() ||
        x.GetChildCount() != y.GetChildCount())
        return false;
    for (int i = 0; i < x.GetAttributeCount(); ++i) {
        if (x.GetAttribute(i)->GetName() != y.GetAttribute(i)->GetName() ||
            x.GetAttribute(i)->GetValue() != y.GetAttribute(i)->GetValue())
            return false;
    }
    return true;
}

// Compared without recursion: trees may be as deep as the parser allows.
bool SameTree(const COXParserElement& a, const COXParserElement& b) {
    // The explicit stack keeps memory on the heap, and SameObject has already matched the child
    // counts before the children are pushed.
    std::vector<std::pair<const COXParserObject*, const COXParserObject*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (!SameObject(*x, *y))
            return false;
        if (x->GetType() == COXParserObject::ELEMENT) {
            const auto* ex = static_cast<const COXParserElement*>(x);
            const auto* ey = static_cast<const COXParserElement*>(y);
            for (int i = 0; i < ex->GetChildCount(); ++i)
                pending.emplace_back(ex->GetChild(i), ey->GetChild(i));
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    COXParser parser;
    CErrors errors;
    parser.SetErrorCallback(&OnError, &errors);
    bool bOk = parser.Parse(reinterpret_cast<const char*>(data), size);
    // A parse must report exactly one error when it fails and none when it succeeds.
    Check(!errors.bBad && errors.nCount <= 1 && bOk == (errors.nCount == 0));

    std::string text;
    // The write runs even after a failed parse, on whatever tree the parser kept.
    Check(parser.Write(text));
    COXParser again;
    CErrors errorsAgain;
    again.SetErrorCallback(&OnError, &errorsAgain);
    // The written text must parse again with no error.
    Check(again.Parse(text.data(), text.size()) && errorsAgain.nCount == 0);
    Check(SameTree(*parser.GetRoot(), *again.GetRoot()));
    std::string textAgain;
    // Writing the parsed copy must give the same bytes, so the writer's output is stable after one
    // round trip.
    Check(again.Write(textAgain) && textAgain == text);
    return 0;
}
