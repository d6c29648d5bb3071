// The XML element tree: elements with attributes and children, kept in insertion or
// document order. A parent owns and frees its children and attributes; an object without a
// parent is freed by deleting it. Deleting an object that still has a parent takes it out of
// the parent first, so no pointer is left dangling in the tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

class COXParserElement;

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

    int GetType() const { return m_nType; }
    COXParserElement* GetParent() const { return m_pParent; }

private:
    // Only the kit's own kinds exist, so a reader may rely on GetType to know the class.
    friend class COXParserElement;
    friend class COXParserText;
    explicit COXParserObject(int nType) : m_nType(nType) {}

    int m_nType;
    COXParserElement* m_pParent = nullptr;
};

// The objects that only carry a text: text, CDATA, comments, processing instructions and
// document types.
class COXParserText : public COXParserObject {
public:
    // An unknown type makes a TEXT object.
    COXParserText(int nType, std::string strText);

    const std::string& GetText() const { return m_strText; }
    void SetText(std::string strText) { m_strText = std::move(strText); }

private:
    std::string m_strText;
};

class COXAttribute {
public:
    enum AttributeType { ATTR_STRING = 0, ATTR_INTEGER = 1 };

    COXAttribute(std::string strName, std::string strValue)
        : m_strName(std::move(strName)), m_strValue(std::move(strValue)) {}
    COXAttribute(std::string strName, int nValue);

    const std::string& GetName() const { return m_strName; }
    void SetName(std::string strName) { m_strName = std::move(strName); }
    int GetAttributeType() const { return m_nType; }

    // The value as text; an integer attribute gives its decimal form. Valid until the
    // attribute changes or is freed: callers copy it at once.
    const char* GetStringValue() const { return m_strValue.c_str(); }
    const std::string& GetValue() const { return m_strValue; }
    // A string attribute gives 0.
    int GetIntValue() const { return m_nValue; }

    void SetStringValue(std::string strValue);
    void SetIntValue(int nValue);

private:
    std::string m_strName;
    std::string m_strValue;
    int m_nValue = 0;
    int m_nType = ATTR_STRING;
};

class COXParserElement : public COXParserObject {
public:
    COXParserElement() : COXParserObject(ELEMENT) {}
    explicit COXParserElement(std::string strName)
        : COXParserObject(ELEMENT), m_strName(std::move(strName)) {}
    // Frees the whole subtree without recursion, so any depth is safe.
    ~COXParserElement() override;

    const std::string& GetName() const { return m_strName; }
    void SetName(std::string strName) { m_strName = std::move(strName); }

    // Appends a new child element and returns it; the element owns it.
    COXParserElement* AddElement(std::string strName);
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
    COXAttribute* AddAttribute(std::string strName, std::string strValue);
    int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
    COXAttribute* GetAttribute(int nIndex) const;
    // The first attribute of that name, ignoring ASCII case unless bCaseSensitive; null when
    // there is none.
    COXAttribute* FindAttribute(const std::string& strName, bool bCaseSensitive = false) const;

private:
    friend class COXParser;
    friend class COXParseRun;
    void TakeChild(COXParserObject* pObject);
    // Moves the attributes of a freshly read tag in, all in one allocation: a document has
    // many attributes per element, and one heap block each would dominate reading it.
    void AdoptAttributes(std::vector<COXAttribute>& parsed);
    void FreeAttributes();

    std::string m_strName;
    std::vector<COXParserObject*> m_children;
    std::vector<COXAttribute*> m_attributes; // into m_pAttrBlock or single heap objects
    COXAttribute* m_pAttrBlock = nullptr;
    size_t m_nAttrBlock = 0;
    bool m_bRoot = false; // owned by a COXParser, never by another element
};

// ASCII case-insensitive equality, as the kit's lookups use it.
bool OXEqualNoCase(const std::string& a, const std::string& b);
