#include "platform/xmlkit/OXParserElement.h"

#include <algorithm>
#include <functional>
#include <new>

COXParserObject::~COXParserObject() {
    if (m_pParent != nullptr)
        m_pParent->DetachChild(this);
}

COXParserText::COXParserText(int nType, std::string strText)
    : COXParserObject(nType == PROCINSTR || nType == COMMENT || nType == CDATA || nType == DOCTYPE
                          ? nType
                          : TEXT),
      m_strText(std::move(strText)) {}

COXAttribute::COXAttribute(std::string strName, int nValue) : m_strName(std::move(strName)) {
    SetIntValue(nValue);
}

void COXAttribute::SetStringValue(std::string strValue) {
    m_strValue = std::move(strValue);
    m_nValue = 0;
    m_nType = ATTR_STRING;
}

void COXAttribute::SetIntValue(int nValue) {
    m_strValue = std::to_string(nValue);
    m_nValue = nValue;
    m_nType = ATTR_INTEGER;
}

COXParserElement::~COXParserElement() {
    RemoveAll();
}

void COXParserElement::FreeAttributes() {
    std::less<const COXAttribute*> before;
    for (COXAttribute* pAttr : m_attributes) {
        if (m_pAttrBlock == nullptr || before(pAttr, m_pAttrBlock) ||
            !before(pAttr, m_pAttrBlock + m_nAttrBlock))
            delete pAttr;
    }
    m_attributes.clear();
    for (size_t i = 0; i < m_nAttrBlock; ++i)
        m_pAttrBlock[i].~COXAttribute();
    ::operator delete(m_pAttrBlock);
    m_pAttrBlock = nullptr;
    m_nAttrBlock = 0;
}

void COXParserElement::AdoptAttributes(std::vector<COXAttribute>& parsed) {
    if (parsed.empty())
        return;
    if (m_pAttrBlock != nullptr || !m_attributes.empty()) {
        for (COXAttribute& attr : parsed)
            m_attributes.push_back(new COXAttribute(std::move(attr)));
    } else {
        m_attributes.reserve(parsed.size());
        m_pAttrBlock =
            static_cast<COXAttribute*>(::operator new(parsed.size() * sizeof(COXAttribute)));
        for (COXAttribute& attr : parsed) {
            COXAttribute* pAttr = new (m_pAttrBlock + m_nAttrBlock) COXAttribute(std::move(attr));
            ++m_nAttrBlock;
            m_attributes.push_back(pAttr);
        }
    }
    parsed.clear();
}

void COXParserElement::RemoveAll() {
    FreeAttributes();

    // Frees from the leaves up, walking down to the last child and back up through the
    // parent links: a parsed tree may be arbitrarily deep, and neither recursion nor a
    // stack that has to grow (and could fail to) is safe in a destructor. A leaf's own
    // destructor finds no children and no parent, so it does not recurse either.
    COXParserElement* pCurrent = this;
    for (;;) {
        if (!pCurrent->m_children.empty()) {
            COXParserObject* pLast = pCurrent->m_children.back();
            if (pLast->GetType() == ELEMENT &&
                !static_cast<COXParserElement*>(pLast)->m_children.empty()) {
                pCurrent = static_cast<COXParserElement*>(pLast);
                continue;
            }
            pCurrent->m_children.pop_back();
            pLast->m_pParent = nullptr;
            delete pLast;
        } else if (pCurrent == this) {
            break;
        } else {
            pCurrent = pCurrent->m_pParent;
        }
    }
}

COXParserElement* COXParserElement::AddElement(std::string strName) {
    auto* pElement = new COXParserElement(std::move(strName));
    TakeChild(pElement);
    return pElement;
}

void COXParserElement::TakeChild(COXParserObject* pObject) {
    m_children.push_back(pObject);
    pObject->m_pParent = this;
}

bool COXParserElement::AddChild(COXParserObject* pObject) {
    if (pObject == nullptr || pObject->m_pParent != nullptr)
        return false;
    if (pObject->GetType() == ELEMENT) {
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
    return true;
}

COXAttribute* COXParserElement::AddAttribute(std::string strName, std::string strValue) {
    auto* pAttr = new COXAttribute(std::move(strName), std::move(strValue));
    m_attributes.push_back(pAttr);
    return pAttr;
}

COXAttribute* COXParserElement::GetAttribute(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetAttributeCount())
        return nullptr;
    return m_attributes[static_cast<size_t>(nIndex)];
}

COXAttribute* COXParserElement::FindAttribute(const std::string& strName,
                                              bool bCaseSensitive) const {
    for (COXAttribute* pAttr : m_attributes) {
        if (bCaseSensitive ? pAttr->GetName() == strName : OXEqualNoCase(pAttr->GetName(), strName))
            return pAttr;
    }
    return nullptr;
}

bool OXEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}
