/*
 * Keeps an in-memory registry under four root keys and reads and writes it in the REGEDIT4 text
 * form. Each CRegHiveKey owns its subkeys in a vector, paired with a map from upper-cased name to
 * key. It owns its values in a vector, paired with a map from upper-cased name to position.
 * Lookups therefore ignore ASCII case, while names keep the spelling they were first added with.
 * Parse clears the hive and walks the text line by line: a bracketed path selects or creates a
 * key, and each value line after it is decoded into a type and bytes and stored with SetValue.
 * Format walks the tree depth first in name order and writes lines that Parse reads back.
 */
#include "platform/registry/RegHive.h"

#include "platform/text/StrHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Longest key name SplitPath accepts.
constexpr size_t kMaxKeyName = 255;
// As deep as the platform's own registry goes; it also bounds the recursion over a tree
// read from a file.
constexpr size_t kMaxDepth = 512;
// The text's first line must equal this after trimming, or Parse reads nothing.
constexpr std::string_view kHeader = "REGEDIT4";
// Hex data lines are wrapped before this column, as regedit does.
constexpr size_t kWrapColumn = 78;

// Indexed by root number, so FindRoot, RootName and Clear all depend on this order.
const char* const kRootNames[CRegHive::ROOT_COUNT] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// Upper-cases ASCII letters only; other bytes, such as UTF-8 sequences, stay as they are.
char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares bytes as unsigned after folding, so bytes above 0x7F sort after ASCII. A prefix sorts
// first: "ab" comes before "ABC".
int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(Fold(a[i]));
        const unsigned char cb = static_cast<unsigned char>(Fold(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Map-key form: "Software" and "SOFTWARE" both index as "SOFTWARE".
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Fold(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// A hive line's blanks.
constexpr std::string_view kLineBlanks = " \t";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits, nothing else.
bool ParseHexNumber(std::string_view s, DWORD& value) {
    // At most 8 digits, so the value always fits a DWORD. An empty text, as in "dword:" with
    // nothing after it, is rejected.
    if (s.empty() || s.size() > 8)
        return false;
    value = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value << 4 | static_cast<DWORD>(d);
    }
    return true;
}

// Comma-separated bytes of one or two hex digits; a trailing comma is tolerated.
bool ParseHexBytes(std::string_view s, std::vector<BYTE>& out) {
    out.clear();
    s = TrimView(s, kLineBlanks);
    // A blank list is valid and gives no bytes, so "hex:" stores an empty value.
    if (s.empty())
        return true;
    // "01,ff," gives two bytes. ",01" and "01,,02" fail, and "100" fails for having three digits.
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        const bool last = comma == std::string_view::npos;
        std::string_view tok =
            TrimView(s.substr(start, last ? std::string_view::npos : comma - start), kLineBlanks);
        if (tok.empty()) {
            // Only the piece after a final comma may be empty.
            return last && start > 0;
        }
        DWORD v = 0;
        if (tok.size() > 2 || !ParseHexNumber(tok, v))
            return false;
        out.push_back(static_cast<BYTE>(v));
        if (last)
            break;
        start = comma + 1;
    }
    return true;
}

// A double-quoted text from s[start] (the opening quote); \\ and \" are the escapes, any
// other backslash stands for itself. end is set past the closing quote.
bool ParseQuoted(std::string_view s, size_t start, std::string& out, size_t& end) {
    out.clear();
    for (size_t i = start + 1; i < s.size(); ++i) {
        const char c = s[i];
        // A backslash before any other character is kept, so a quoted C:\dir reads back unchanged.
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[++i];
        } else if (c == '"') {
            end = i + 1;
            return true;
        } else {
            out += c;
        }
    }
    // With no closing quote the text is rejected.
    return false;
}

// Inverse of ParseQuoted: only backslash and double quote are escaped.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// A REG_SZ that the quoted form carries unchanged: one terminating zero and no line break.
bool IsPlainText(const std::vector<BYTE>& data) {
    // Text with interior zeros, line breaks or no terminator is written in the hex(1) form
    // instead.
    if (data.empty() || data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0 || data[i] == '\n' || data[i] == '\r')
            return false;
    }
    return true;
}

void AppendValue(std::string& out, const CRegHiveValue& v) {
    static const char kDigits[] = "0123456789abcdef";
    // Marks the start of this value's line, so the column for hex wrapping counts from there.
    const size_t lineStart = out.size();
    // An empty name is the key's default value, written as @.
    if (v.strName.empty())
        out += '@';
    else
        AppendQuoted(out, v.strName);
    out += '=';
    if (v.dwType == 1 /* REG_SZ */ && IsPlainText(v.data)) {
        AppendQuoted(
            out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
        out += '\n';
        return;
    }
    if (v.dwType == 4 /* REG_DWORD */ && v.data.size() == 4) {
        // The data is little-endian: bytes 78 56 34 12 print as dword:12345678, always eight
        // digits.
        const DWORD d = static_cast<DWORD>(v.data[0]) | static_cast<DWORD>(v.data[1]) << 8 |
                        static_cast<DWORD>(v.data[2]) << 16 | static_cast<DWORD>(v.data[3]) << 24;
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kDigits[(d >> shift) & 0xF];
        out += '\n';
        return;
    }
    if (v.dwType == 3 /* REG_BINARY */) {
        out += "hex:";
    } else {
        // Other types, including a REG_DWORD whose data is not 4 bytes, write the type in hex
        // without leading zeros: type 7 gives hex(7): and type 0 gives hex(0):.
        out += "hex(";
        bool any = false;
        for (int shift = 28; shift >= 0; shift -= 4) {
            const DWORD d = (v.dwType >> shift) & 0xF;
            if (d != 0 || any || shift == 0) {
                out += kDigits[d];
                any = true;
            }
        }
        out += "):";
    }
    size_t col = out.size() - lineStart;
    for (size_t i = 0; i < v.data.size(); ++i) {
        // If a byte's two digits and comma would pass the wrap column, the line ends with a
        // backslash and the next line starts with two blanks. Parse joins these lines back
        // together.
        if (i > 0 && col + 3 > kWrapColumn) {
            out += "\\\n  ";
            col = 2;
        }
        out += kDigits[v.data[i] >> 4];
        out += kDigits[v.data[i] & 0xF];
        col += 2;
        if (i + 1 < v.data.size()) {
            out += ',';
            ++col;
        }
    }
    out += '\n';
}

void AppendKey(std::string& out, const CRegHiveKey& key, std::string& path, bool bRoot) {
    // A root key is written only when it has values. Every other key gets its header even when
    // empty, so empty keys are recreated on reading.
    if (!bRoot || !key.GetValues().empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const CRegHiveValue& v : key.GetValues())
            AppendValue(out, v);
        out += '\n';
    }
    for (const auto& sub : key.GetSubKeys()) {
        // path is one shared buffer: the subkey's name is appended for the recursion and cut off
        // again afterwards.
        const size_t len = path.size();
        path += '\\';
        path += sub->GetName();
        AppendKey(out, *sub, path, false);
        path.resize(len);
    }
}

} // namespace

// Subkeys are sorted lazily. The first m_nSortedSubKeys are already in order; keys appended since
// are sorted and merged in on the next call. This is why a const method reorders the vector.
const std::vector<std::unique_ptr<CRegHiveKey>>& CRegHiveKey::GetSubKeys() const {
    if (m_nSortedSubKeys < m_subKeys.size()) {
        const auto less = [](const std::unique_ptr<CRegHiveKey>& a,
                             const std::unique_ptr<CRegHiveKey>& b) {
            return CompareNoCase(a->m_strName, b->m_strName) < 0;
        };
        const auto mid = m_subKeys.begin() + static_cast<std::ptrdiff_t>(m_nSortedSubKeys);
        std::sort(mid, m_subKeys.end(), less);
        std::inplace_merge(m_subKeys.begin(), mid, m_subKeys.end(), less);
        m_nSortedSubKeys = m_subKeys.size();
    }
    return m_subKeys;
}

CRegHiveKey* CRegHiveKey::FindSubKey(std::string_view name) const {
    const auto it = m_subKeyIndex.find(Folded(name));
    return it == m_subKeyIndex.end() ? nullptr : it->second;
}

CRegHiveKey* CRegHiveKey::AddSubKey(std::string_view name, bool* pbCreated) {
    // An existing name returns the existing key, keeps its first spelling and reports that nothing
    // was created.
    const auto [it, added] = m_subKeyIndex.try_emplace(Folded(name), nullptr);
    if (pbCreated)
        *pbCreated = added;
    if (!added)
        return it->second;
    // The new key goes at the end, outside the sorted prefix, until GetSubKeys merges it in.
    m_subKeys.push_back(std::make_unique<CRegHiveKey>(std::string(name)));
    it->second = m_subKeys.back().get();
    return it->second;
}

bool CRegHiveKey::RemoveSubKey(std::string_view name) {
    const auto it = m_subKeyIndex.find(Folded(name));
    if (it == m_subKeyIndex.end())
        return false;
    const CRegHiveKey* key = it->second;
    m_subKeyIndex.erase(it);
    // The key is found in the vector by pointer. Erasing its unique_ptr destroys the key and its
    // whole subtree.
    const auto pos = std::find_if(m_subKeys.begin(), m_subKeys.end(),
                                  [key](const auto& k) { return k.get() == key; });
    // Removing an element inside the sorted prefix shortens the prefix; the rest stays in order.
    if (static_cast<size_t>(pos - m_subKeys.begin()) < m_nSortedSubKeys)
        --m_nSortedSubKeys;
    m_subKeys.erase(pos);
    return true;
}

const CRegHiveValue* CRegHiveKey::FindValue(std::string_view name) const {
    const auto it = m_valueIndex.find(Folded(name));
    return it == m_valueIndex.end() ? nullptr : &m_values[it->second];
}

bool CRegHiveKey::SetValue(std::string_view name, DWORD dwType, const BYTE* pData, size_t cbData) {
    // A new name is mapped to the position that push_back will give it.
    const auto [it, added] = m_valueIndex.try_emplace(Folded(name), m_values.size());
    if (!added) {
        CRegHiveValue& v = m_values[it->second];
        // If the type and bytes are unchanged, false is returned; otherwise the value is replaced
        // and true is returned. The stored name keeps its first spelling.
        if (v.dwType == dwType && v.data.size() == cbData &&
            (cbData == 0 || std::memcmp(v.data.data(), pData, cbData) == 0))
            return false;
        v.dwType = dwType;
        v.data.assign(pData, pData + cbData);
        return true;
    }
    CRegHiveValue v;
    v.strName = std::string(name);
    v.dwType = dwType;
    if (cbData > 0)
        v.data.assign(pData, pData + cbData);
    m_values.push_back(std::move(v));
    return true;
}

bool CRegHiveKey::RemoveValue(std::string_view name) {
    const auto it = m_valueIndex.find(Folded(name));
    if (it == m_valueIndex.end())
        return false;
    const size_t pos = it->second;
    m_valueIndex.erase(it);
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(pos));
    // Positions above the removed one shift down by one to stay in step with the vector. This
    // costs time linear in the key's value count.
    for (auto& entry : m_valueIndex) {
        if (entry.second > pos)
            --entry.second;
    }
    return true;
}

CRegHive::CRegHive() {
    // Creates the four root keys, so m_roots never holds null.
    Clear();
}

const char* CRegHive::RootName(int nRoot) {
    return nRoot >= 0 && nRoot < ROOT_COUNT ? kRootNames[nRoot] : "";
}

int CRegHive::FindRoot(std::string_view name) {
    for (int i = 0; i < ROOT_COUNT; ++i) {
        if (EqualNoCase(name, kRootNames[i]))
            return i;
    }
    return -1;
}

bool CRegHive::SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    if (path.empty())
        return true;
    // One trailing backslash is dropped: "Software\Foo\" splits into {"Software", "Foo"}. An empty
    // path means the root itself.
    if (path.back() == '\\')
        path.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        const size_t pos = path.find('\\', start);
        std::string_view part = path.substr(
            start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        // An empty part (from a doubled or leading backslash), a name over 255 bytes or more than
        // 512 parts fails the whole path.
        if (part.empty() || part.size() > kMaxKeyName || parts.size() >= kMaxDepth)
            return false;
        for (char c : part) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F)
                return false;
        }
        parts.push_back(part);
        if (pos == std::string_view::npos)
            return true;
        start = pos + 1;
    }
}

bool CRegHive::IsValidValueName(std::string_view name) {
    // A value name may hold any byte except CR, LF and NUL.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

CRegHiveKey* CRegHive::RootOf(int nRoot, std::string_view path,
                              std::vector<std::string_view>& parts) const {
    if (nRoot < 0 || nRoot >= ROOT_COUNT || !SplitPath(path, parts))
        return nullptr;
    return m_roots[nRoot].get();
}

CRegHiveKey* CRegHive::FindKey(int nRoot, std::string_view path) const {
    std::vector<std::string_view> parts;
    CRegHiveKey* key = RootOf(nRoot, path, parts);
    if (!key)
        return nullptr;
    for (std::string_view part : parts) {
        key = key->FindSubKey(part);
        if (!key)
            return nullptr;
    }
    return key;
}

CRegHiveKey* CRegHive::CreateKey(int nRoot, std::string_view path, bool* pbCreated) {
    if (pbCreated)
        *pbCreated = false;
    std::vector<std::string_view> parts;
    CRegHiveKey* key = RootOf(nRoot, path, parts);
    if (!key)
        return nullptr;
    bool created = false;
    // Missing keys along the path are created. created ends up telling whether the last, returned
    // key is new. An empty path returns the root and reports false.
    for (std::string_view part : parts)
        key = key->AddSubKey(part, &created);
    if (pbCreated)
        *pbCreated = created;
    return key;
}

void CRegHive::Clear() {
    // Replacing each root drops its previous tree.
    for (int i = 0; i < ROOT_COUNT; ++i)
        m_roots[i] = std::make_unique<CRegHiveKey>(kRootNames[i]);
}

CRegHive::SParseResult CRegHive::Parse(std::string_view text) {
    // Because the hive is cleared first, a text without the header leaves an empty hive.
    Clear();
    SParseResult result;

    // Lines are taken one at a time: a file of millions of short lines must not cost a
    // record per line.
    size_t pos = 0;
    const auto nextLine = [&](std::string_view& line) {
        // A pos past the end means the last line was already returned; that line may be empty
        // after a final newline.
        if (pos > text.size())
            return false;
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos)
            nl = text.size();
        line = text.substr(pos, nl - pos);
        // Files with CRLF line ends read the same as files with LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = nl + 1;
        return true;
    };

    std::string_view first;
    nextLine(first);
    // A UTF-8 byte order mark before the header is skipped.
    if (first.substr(0, 3) == "\xEF\xBB\xBF")
        first.remove_prefix(3);
    if (TrimView(first, kLineBlanks) != kHeader)
        return result;
    result.bHeader = true;

    CRegHiveKey* key = nullptr;
    std::string name, text2;
    std::vector<BYTE> bytes;
    std::string_view raw;
    while (nextLine(raw)) {
        std::string_view line = TrimView(raw, kLineBlanks);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.find('\0') != std::string_view::npos) {
            ++result.nSkippedLines;
            continue;
        }
        if (line[0] == '[') {
            // Any key header, even a bad one, ends the previous key. Value lines after a bad
            // header are then skipped instead of landing in the earlier key.
            key = nullptr;
            // "[-...]" removes a key in an import file; a hive holds no such lines.
            if (line.size() < 2 || line.back() != ']' || line[1] == '-') {
                ++result.nSkippedLines;
                continue;
            }
            std::string_view inner = line.substr(1, line.size() - 2);
            const size_t bs = inner.find('\\');
            const int root = FindRoot(inner.substr(0, bs));
            if (root >= 0)
                key = CreateKey(root, bs == std::string_view::npos ? std::string_view()
                                                                   : inner.substr(bs + 1));
            if (!key)
                ++result.nSkippedLines;
            continue;
        }
        if (!key) {
            ++result.nSkippedLines;
            continue;
        }

        size_t p = 0;
        if (line[0] == '@') {
            name.clear();
            p = 1;
        } else if (line[0] != '"' || !ParseQuoted(line, 0, name, p)) {
            ++result.nSkippedLines;
            continue;
        }
        // Blanks are allowed between the name and '='.
        while (p < line.size() && IsBlank(line[p]))
            ++p;
        if (p >= line.size() || line[p] != '=') {
            ++result.nSkippedLines;
            continue;
        }
        std::string_view data = TrimView(line.substr(p + 1), kLineBlanks);

        bool ok = false;
        DWORD type = 0;
        if (!data.empty() && data[0] == '"') {
            size_t end = 0;
            // Any text after the closing quote makes the line invalid.
            if (ParseQuoted(data, 0, text2, end) &&
                TrimView(data.substr(end), kLineBlanks).empty()) {
                type = 1; // REG_SZ
                // REG_SZ bytes are the text plus one terminating zero, the form IsPlainText looks
                // for when writing.
                bytes.assign(text2.begin(), text2.end());
                bytes.push_back(0);
                ok = true;
            }
        } else if (data.substr(0, 6) == "dword:") {
            DWORD d = 0;
            if (ParseHexNumber(data.substr(6), d)) {
                type = 4; // REG_DWORD
                // Stored little-endian: dword:12345678 gives bytes 78 56 34 12.
                bytes = {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8),
                         static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
                ok = true;
            }
        } else if (data.substr(0, 3) == "hex") {
            // Long hex data continue on the next lines, each line but the last ending in '\'.
            std::string joined(data);
            // Continuation lines are trimmed and joined without a separator. Format ends each
            // wrapped line after a comma, so the byte list stays intact.
            while (!joined.empty() && joined.back() == '\\' && nextLine(raw)) {
                joined.pop_back();
                joined += TrimView(raw, kLineBlanks);
            }
            std::string_view rest(joined);
            rest.remove_prefix(3);
            if (rest.substr(0, 1) == ":") {
                type = 3; // REG_BINARY
                ok = ParseHexBytes(rest.substr(1), bytes);
            } else if (rest.substr(0, 1) == "(") {
                // The type is 1 to 8 hex digits between "hex(" and "):". For example, hex(7):00,00
                // gives type 7 and two zero bytes.
                const size_t close = rest.find("):");
                ok = close != std::string_view::npos &&
                     ParseHexNumber(rest.substr(1, close - 1), type) &&
                     ParseHexBytes(rest.substr(close + 2), bytes);
            }
        }
        // Unknown data forms, such as "hex" followed by neither ':' nor '(', are skipped here too.
        if (!ok) {
            ++result.nSkippedLines;
            continue;
        }
        // A later line with the same name, in any letter case, overwrites the earlier value.
        key->SetValue(name, type, bytes.data(), bytes.size());
    }
    return result;
}

std::string CRegHive::Format() const {
    // The header and a blank line come first, then the four roots in index order.
    std::string out(kHeader);
    out += "\n\n";
    std::string path;
    for (int i = 0; i < ROOT_COUNT; ++i) {
        path = kRootNames[i];
        AppendKey(out, *m_roots[i], path, true);
    }
    return out;
}
