// The XML element tree: elements with attributes and children, kept in insertion or
// document order. A parent owns and frees its children and attributes; an object without a
// parent is freed by deleting it. Deleting an object that still has a parent takes it out of
// the parent first, so no pointer is left dangling in the tree.
//
// Names, values and texts are handed out as views. A view stays valid until its object
// changes or is freed. Objects a parser reads live in that parser's memory and point into
// the document text it keeps; one taken out of the tree keeps that memory alive until it is
// deleted, so it may outlive the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

class COXParserElement;
namespace oxkit {
class CArena;
}

class COXParserObject {
public:
    // Kinds of tree objects; an element is 3.
    enum ObjectType {
        PROCINSTR = 1, // <?...?>
        COMMENT = 2,   // <!--...-->
        ELEMENT = 3,
        TEXT = 4,    // character data between tags, entities decoded, outer blanks trimmed
        CDATA = 5,   // <![CDATA[...]]>, taken unchanged
        DOCTYPE = 6, // <!DOCTYPE...>: the text after the keyword; not interpreted
    };

    COXParserObject(const COXParserObject&) = delete;
    COXParserObject& operator=(const COXParserObject&) = delete;
    virtual ~COXParserObject();
    // Destroys the object; its memory goes back to the heap, or with the parser's memory
    // when a parser made it.
    void operator delete(COXParserObject* pObject, std::destroying_delete_t);

    int GetType() const { return m_nType; }
    COXParserElement* GetParent() const { return m_pParent; }

private:
    // Only the kit's own kinds exist, so a reader may rely on GetType to know the class.
    friend class COXParserElement;
    friend class COXParserText;
    friend class COXParseRun;
    explicit COXParserObject(int nType) : m_nType(nType) {}

    int m_nType;
    bool m_bHoldsArena = false; // taken out of its parsed tree: keeps the arena alive
    COXParserElement* m_pParent = nullptr;
    oxkit::CArena* m_pArena = nullptr; // null: made with new, or a member or local object
};

// The objects that only carry a text: text, CDATA, comments, processing instructions and
// document types.
class COXParserText : public COXParserObject {
public:
    // An unknown type makes a TEXT object.
    COXParserText(int nType, std::string_view strText);
    ~COXParserText() override;

    std::string_view GetText() const { return {m_pszText, m_nText}; }
    void SetText(std::string_view strText);

private:
    friend class COXParseRun;
    struct CView {};
    // Points at text the arena keeps.
    COXParserText(CView, int nType, const char* pText, size_t nText);

    const char* m_pszText;
    size_t m_nText;
    bool m_bOwned = false;
};

class COXAttribute {
public:
    enum AttributeType { ATTR_STRING = 0, ATTR_INTEGER = 1 };

    COXAttribute(std::string_view strName, std::string_view strValue);
    COXAttribute(std::string_view strName, int nValue);
    COXAttribute(const COXAttribute& other);
    COXAttribute& operator=(const COXAttribute& other);
    ~COXAttribute() { FreeOwned(); }

    std::string_view GetName() const { return {m_pszName, m_nName}; }
    void SetName(std::string_view strName);
    int GetAttributeType() const { return m_nType; }

    // The value as text; an integer attribute gives its decimal form. Valid until the
    // attribute changes or is freed: callers copy it at once.
    const char* GetStringValue() const { return m_pszValue; }
    std::string_view GetValue() const { return {m_pszValue, m_nValue}; }
    // A string attribute gives 0.
    int GetIntValue() const { return m_nInt; }

    void SetStringValue(std::string_view strValue);
    void SetIntValue(int nValue);

private:
    friend class COXParseRun;
    friend class COXParserElement;
    struct CView {};
    // Points at a name and a NUL-terminated value the arena keeps.
    COXAttribute(CView, const char* pName, uint32_t nName, const char* pszValue, uint32_t nValue,
                 int nInt, int nType)
        : m_pszName(pName), m_pszValue(pszValue), m_nName(nName), m_nValue(nValue), m_nInt(nInt),
          m_nType(static_cast<uint8_t>(nType)) {}
    // Name and value into one block of the attribute's own.
    void Own(std::string_view name, std::string_view value);
    void FreeOwned();

    // When owned, one block holds "name\0value\0" and m_pszName is its start.
    const char* m_pszName;
    const char* m_pszValue;
    uint32_t m_nName;
    uint32_t m_nValue;
    int m_nInt = 0;
    uint8_t m_nType = ATTR_STRING;
    bool m_bOwned = false;
};

class COXParserElement : public COXParserObject {
public:
    COXParserElement() : COXParserElement(std::string_view()) {}
    explicit COXParserElement(std::string_view strName);
    // Frees the whole subtree without recursion, so any depth is safe.
    ~COXParserElement() override;

    std::string_view GetName() const { return {m_pszName, m_nName}; }
    void SetName(std::string_view strName);

    // Appends a new child element and returns it; the element owns it.
    COXParserElement* AddElement(std::string_view strName);
    // Takes over an object that has no parent. Refused (false, ownership stays with the
    // caller) for null, an object that already has a parent, the element itself or one of
    // its ancestors, and a parser's root.
    bool AddChild(COXParserObject* pObject);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null when the index is out of range.
    COXParserObject* GetChild(int nIndex) const;
    // Takes the child out of the element and hands it to the caller; false when it is not
    // a child of this element.
    bool DetachChild(COXParserObject* pObject);
    // Frees every child and every attribute.
    void RemoveAll();

    // Appends an attribute (copies of the texts) and returns it. Duplicates are kept; lookups
    // find the first.
    COXAttribute* AddAttribute(std::string_view strName, std::string_view strValue);
    int GetAttributeCount() const { return static_cast<int>(m_nRead + m_added.size()); }
    COXAttribute* GetAttribute(int nIndex) const;
    // The first attribute of that name, ignoring ASCII case unless bCaseSensitive; null when
    // there is none.
    COXAttribute* FindAttribute(std::string_view strName, bool bCaseSensitive = false) const;

private:
    friend class COXParser;
    friend class COXParseRun;
    struct CView {};
    // Named by text the arena keeps.
    COXParserElement(CView, const char* pName, size_t nName)
        : COXParserObject(ELEMENT), m_pszName(pName), m_nName(nName) {}
    void TakeChild(COXParserObject* pObject) {
        m_children.push_back(pObject);
        pObject->m_pParent = this;
    }
    void FreeAttributes();
    void FreeName();

    const char* m_pszName;
    size_t m_nName;
    bool m_bOwnedName = false;
    bool m_bRoot = false; // owned by a COXParser, never by another element
    // The attributes read with the tag, side by side in the arena, then those added later.
    uint32_t m_nRead = 0;
    COXAttribute* m_pRead = nullptr;
    std::vector<COXAttribute*> m_added;
    std::vector<COXParserObject*> m_children;
};

// ASCII case-insensitive equality, as the kit's lookups use it.
bool OXEqualNoCase(std::string_view a, std::string_view b);
