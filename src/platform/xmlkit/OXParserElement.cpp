/*
 * Implements the tree nodes, which can live in one of two places. Objects made by the parse run
 * sit in an arena and point into the document buffer; objects made through the public constructors
 * and setters are heap copies. Each node records which kind it is: m_pArena selects how the
 * destroying delete frees an object, and m_bOwned or m_bOwnedName decide whether a text is
 * deleted. An element keeps the attributes read with its tag in one arena block and the attributes
 * added later in m_added. DetachChild takes a reference on the arena, so a detached object
 * outlives Clear. RemoveAll frees a tree of any depth without recursion.
 */
#include "platform/xmlkit/OXParserElement.h"

#include "platform/xmlkit/OXArena.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

// A heap copy with a terminating NUL.
char* CopyOut(std::string_view text) {
    // new[] throws on failure. An empty view yields a one-byte string holding only the NUL.
    char* p = new char[text.size() + 1];
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return p;
}

// Names and values are stored with 32-bit lengths, so longer texts are refused.
uint32_t Length32(std::string_view text) {
    if (text.size() > UINT32_MAX)
        throw std::length_error("XML attribute text too long");
    return static_cast<uint32_t>(text.size());
}

} // namespace

// Unlinking from the parent keeps the parent's child list free of a dangling pointer when a child
// is deleted directly.
COXParserObject::~COXParserObject() {
    if (m_pParent != nullptr)
        m_pParent->DetachChild(this);
}

void COXParserObject::operator delete(COXParserObject* pObject, std::destroying_delete_t) {
    // Both fields are read before the destructor runs, because the object's lifetime ends with it.
    oxkit::CArena* pArena = pObject->m_pArena;
    const bool bHoldsArena = pObject->m_bHoldsArena;
    pObject->~COXParserObject();
    // Heap objects return their memory. An arena object frees nothing itself; if it holds its own
    // reference to the arena, it releases that reference.
    if (pArena == nullptr)
        ::operator delete(static_cast<void*>(pObject));
    else if (bHoldsArena)
        pArena->Release();
}

// Any other type falls back to TEXT, so passing ELEMENT, for example, gives a text node.
COXParserText::COXParserText(int nType, std::string_view strText)
    : COXParserObject(nType == PROCINSTR || nType == COMMENT || nType == CDATA || nType == DOCTYPE
                          ? nType
                          : TEXT),
      m_pszText(CopyOut(strText)), m_nText(strText.size()), m_bOwned(true) {}

// Keeps the pointer as given and copies nothing. The parse run uses this for text that stays in
// the document buffer.
COXParserText::COXParserText(CView, int nType, const char* pText, size_t nText)
    : COXParserObject(nType), m_pszText(pText), m_nText(nText) {}

COXParserText::~COXParserText() {
    if (m_bOwned)
        delete[] m_pszText;
}

void COXParserText::SetText(std::string_view strText) {
    // The copy is made before the old text is freed. A failed allocation leaves the old text, and
    // strText may even view the current text.
    char* pCopy = CopyOut(strText);
    if (m_bOwned)
        delete[] m_pszText;
    m_pszText = pCopy;
    m_nText = strText.size();
    m_bOwned = true;
}

COXAttribute::COXAttribute(std::string_view strName, std::string_view strValue) {
    Own(strName, strValue);
}

COXAttribute::COXAttribute(std::string_view strName, int nValue) {
    Own(strName, std::string_view());
    SetIntValue(nValue);
}

// A copy always owns its texts, even when other points into a document.
COXAttribute::COXAttribute(const COXAttribute& other)
    : m_nInt(other.m_nInt), m_nType(other.m_nType) {
    Own(other.GetName(), other.GetValue());
}

COXAttribute& COXAttribute::operator=(const COXAttribute& other) {
    if (this != &other) {
        Own(other.GetName(), other.GetValue());
        m_nInt = other.m_nInt;
        m_nType = other.m_nType;
    }
    return *this;
}

// Name and value share one block. For "id" and "7" the block has 5 bytes, "id\0" followed by
// "7\0", and the value starts at offset 3.
void COXAttribute::Own(std::string_view name, std::string_view value) {
    const uint32_t nName = Length32(name);
    const uint32_t nValue = Length32(value);
    char* pBlock = new char[static_cast<size_t>(nName) + nValue + 2];
    if (nName > 0)
        std::memcpy(pBlock, name.data(), nName);
    pBlock[nName] = '\0';
    if (nValue > 0)
        std::memcpy(pBlock + nName + 1, value.data(), nValue);
    pBlock[nName + 1 + nValue] = '\0';
    // The old block is freed only after the copying, because name or value may point into it.
    FreeOwned();
    m_pszName = pBlock;
    m_pszValue = pBlock + nName + 1;
    m_nName = nName;
    m_nValue = nValue;
    m_bOwned = true;
}

void COXAttribute::FreeOwned() {
    // The value lives in the same block as the name, so one delete frees both.
    if (m_bOwned)
        delete[] m_pszName;
    m_bOwned = false;
}

void COXAttribute::SetName(std::string_view strName) {
    Own(strName, GetValue());
}

void COXAttribute::SetStringValue(std::string_view strValue) {
    Own(GetName(), strValue);
    m_nInt = 0;
    m_nType = ATTR_STRING;
}

void COXAttribute::SetIntValue(int nValue) {
    char text[16];
    // The attribute's text becomes the decimal form of the number, so GetValue gives "-5" for -5.
    const auto result = std::to_chars(text, text + sizeof text, nValue);
    Own(GetName(), std::string_view(text, static_cast<size_t>(result.ptr - text)));
    m_nInt = nValue;
    m_nType = ATTR_INTEGER;
}

COXParserElement::COXParserElement(std::string_view strName) : COXParserObject(ELEMENT) {
    m_pszName = CopyOut(strName);
    m_nName = strName.size();
    m_bOwnedName = true;
}

COXParserElement::~COXParserElement() {
    RemoveAll();
    FreeName();
}

void COXParserElement::FreeName() {
    if (m_bOwnedName)
        delete[] m_pszName;
    m_bOwnedName = false;
}

void COXParserElement::SetName(std::string_view strName) {
    char* pCopy = CopyOut(strName);
    FreeName();
    m_pszName = pCopy;
    m_nName = strName.size();
    m_bOwnedName = true;
}

void COXParserElement::FreeAttributes() {
    // Those read with the tag live in the arena: only what a setter gave them is freed.
    for (uint32_t i = 0; i < m_nRead; ++i)
        m_pRead[i].~COXAttribute();
    // The block itself belongs to the arena, so only the pointer is dropped.
    m_pRead = nullptr;
    m_nRead = 0;
    for (COXAttribute* pAttr : m_added) {
        // Added attributes share one ::operator new block with their texts, so each one is
        // destroyed and then freed as raw memory.
        pAttr->~COXAttribute();
        ::operator delete(pAttr);
    }
    m_added.clear();
}

void COXParserElement::RemoveAll() {
    FreeAttributes();

    // Frees from the leaves up, walking down to the last child and back up through the
    // parent links: a parsed tree may be arbitrarily deep, and neither recursion nor a
    // stack that has to grow (and could fail to) is safe in a destructor. A leaf's own
    // destructor finds no children and no parent, so it does not recurse either.
    COXParserElement* pCurrent = this;
    // For root > A > B > text, the loop descends to B, deletes the text, climbs back to A, deletes
    // the now childless B, and climbs to the root to delete A.
    for (;;) {
        if (!pCurrent->m_children.empty()) {
            COXParserObject* pLast = pCurrent->m_children.back();
            // Only an element that still has children is descended into. A text or a childless
            // element is deleted at once.
            if (pLast->GetType() == ELEMENT &&
                !static_cast<COXParserElement*>(pLast)->m_children.empty()) {
                pCurrent = static_cast<COXParserElement*>(pLast);
                continue;
            }
            pCurrent->m_children.pop_back();
            // With the parent cleared, the destructor does not call DetachChild, so the list is
            // not searched again.
            pLast->m_pParent = nullptr;
            delete pLast;
        } else if (pCurrent == this) {
            break;
        } else {
            // pCurrent has no children left, so its parent will delete it on the next pass.
            pCurrent = pCurrent->m_pParent;
        }
    }
}

COXParserElement* COXParserElement::AddElement(std::string_view strName) {
    auto* pElement = new COXParserElement(strName);
    try {
        // If linking throws, the new element is deleted, so the caller never receives an object
        // that no element holds.
        TakeChild(pElement);
    } catch (...) {
        delete pElement;
        throw;
    }
    return pElement;
}

bool COXParserElement::AddChild(COXParserObject* pObject) {
    if (pObject == nullptr || pObject->m_pParent != nullptr)
        return false;
    if (pObject->GetType() == ELEMENT) {
        // The parser's root cannot become a child.
        if (static_cast<COXParserElement*>(pObject)->m_bRoot)
            return false;
        // A parentless element can only be an ancestor of this one if it is the top of our
        // chain; adding it would make a cycle that nobody could free.
        for (const COXParserElement* p = this; p != nullptr; p = p->m_pParent) {
            if (p == pObject)
                return false;
        }
    }
    TakeChild(pObject);
    return true;
}

COXParserObject* COXParserElement::GetChild(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(nIndex)];
}

bool COXParserElement::DetachChild(COXParserObject* pObject) {
    if (pObject == nullptr || pObject->m_pParent != this)
        return false;
    // Searched from the back: the most recent child is the usual one to take out.
    auto it = std::find(m_children.rbegin(), m_children.rend(), pObject);
    if (it == m_children.rend())
        return false;
    m_children.erase(std::next(it).base());
    pObject->m_pParent = nullptr;
    // Its memory and the text it points into now have to outlive the parser.
    if (pObject->m_pArena != nullptr && !pObject->m_bHoldsArena) {
        // m_bHoldsArena makes this happen at most once per object, and the destroying delete
        // releases that reference.
        pObject->m_pArena->AddRef();
        pObject->m_bHoldsArena = true;
    }
    return true;
}

COXAttribute* COXParserElement::AddAttribute(std::string_view strName, std::string_view strValue) {
    // Reserving first means a failure here allocates nothing, and the push_back below cannot throw
    // after the block is built.
    m_added.reserve(m_added.size() + 1);
    // The attribute and its texts in one block: trees built for saving add many.
    const uint32_t nName = Length32(strName);
    const uint32_t nValue = Length32(strValue);
    // The layout is the attribute, then its name and a NUL, then its value and a NUL.
    void* pBlock = ::operator new(sizeof(COXAttribute) + nName + nValue + 2);
    char* pName = static_cast<char*>(pBlock) + sizeof(COXAttribute);
    char* pValue = pName + nName + 1;
    if (nName > 0)
        std::memcpy(pName, strName.data(), nName);
    pName[nName] = '\0';
    if (nValue > 0)
        std::memcpy(pValue, strValue.data(), nValue);
    pValue[nValue] = '\0';
    auto* pAttr = new (pBlock) COXAttribute(COXAttribute::CView{}, pName, nName, pValue, nValue, 0,
                                            COXAttribute::ATTR_STRING);
    m_added.push_back(pAttr);
    return pAttr;
}

COXAttribute* COXParserElement::GetAttribute(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetAttributeCount())
        return nullptr;
    const auto i = static_cast<size_t>(nIndex);
    // Read attributes come first, then added ones. With 2 read and 1 added, index 2 gives
    // m_added[0].
    return i < m_nRead ? &m_pRead[i] : m_added[i - m_nRead];
}

COXAttribute* COXParserElement::FindAttribute(std::string_view strName, bool bCaseSensitive) const {
    const int nCount = GetAttributeCount();
    // A linear search in index order, so with duplicate names the first one wins.
    for (int i = 0; i < nCount; ++i) {
        COXAttribute* pAttr = GetAttribute(i);
        if (bCaseSensitive ? pAttr->GetName() == strName : OXEqualNoCase(pAttr->GetName(), strName))
            return pAttr;
    }
    return nullptr;
}

bool OXEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded. Bytes from 0x80 up must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}
