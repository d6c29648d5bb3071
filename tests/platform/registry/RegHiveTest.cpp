/*
 * Tests CRegHive, the in-memory key tree that formats itself as REGEDIT4 text and parses such text
 * back. RoundTrip builds a hive with one value, formats it, parses the text into a second hive and
 * returns the value found there, so each case checks both the written line and the bytes that come
 * back. Further cases cover key path rules and names that match without case but keep their first
 * spelling. They also cover sorted sub keys, value order after a removal, and how parsing skips
 * bad lines, merges repeated sections and empties the hive when the header is missing.
 */
#include "platform/registry/RegHive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The root selector that CRegHive uses for HKEY_CURRENT_USER.
constexpr int CU = CRegHive::ROOT_CURRENT_USER;

// Raw bytes of the text with no terminating zero; callers that need the zero put it into the
// string first.
std::vector<BYTE> B(std::string_view s) {
    return std::vector<BYTE>(s.begin(), s.end());
}

// The value as it reads back after a trip through the text form.
const CRegHiveValue* RoundTrip(DWORD type, const std::vector<BYTE>& data, CRegHive& back,
                               std::string* pText = nullptr) {
    // Only the text of this local hive leaves the function. The value pointer points into the
    // caller's back, so it stays valid after the return.
    CRegHive hive;
    hive.CreateKey(CU, "Software\\Torvan")->SetValue("v", type, data.data(), data.size());
    const std::string text = hive.Format();
    if (pText)
        *pText = text;
    const CRegHive::SParseResult r = back.Parse(text);
    // Every case must parse without a skipped line; the full text is printed when one does not.
    EXPECT_TRUE(r.IsClean()) << text;
    const CRegHiveKey* key = back.FindKey(CU, "Software\\Torvan");
    return key ? key->FindValue("v") : nullptr;
}

} // namespace

TEST(RegHive, EachTypeHasItsTextFormAndReadsBackExactly) {
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        std::string line;
    };
    // Each case gives a type, the bytes and the exact line the formatter must write. Type 1 data
    // ending in one zero is written quoted with backslash escapes. Type 1 data without that zero,
    // or with an inner zero or a line break, falls back to hex(1). Type 2 is written as hex(2)
    // here, and type 3 is written as plain hex. A four-byte type 4 reads little-endian, so
    // 2a,01,00,80 becomes dword:8000012a. Other types use hex(type) with the type in hex digits,
    // so 0x1234 becomes hex(1234).
    const std::vector<Case> cases = {
        {1, B(std::string("C:\\dir \"q\"") + '\0'), R"("v"="C:\\dir \"q\"")"},
        {1, B(std::string("", 1)), R"("v"="")"},
        // Texts the quoted form cannot carry keep their bytes as hex(1).
        {1, B("no zero"), R"("v"=hex(1):6e,6f,20,7a,65,72,6f)"},
        {1, B(std::string("a\0b\0", 4)), R"("v"=hex(1):61,00,62,00)"},
        {1, B(std::string("two\nlines\0", 10)), R"("v"=hex(1):74,77,6f,0a,6c,69,6e,65,73,00)"},
        {1, {}, R"("v"=hex(1):)"},
        {2, B(std::string("%HOME%\\x\0", 9)), R"("v"=hex(2):25,48,4f,4d,45,25,5c,78,00)"},
        {3, {0x19, 0, 0, 0}, R"("v"=hex:19,00,00,00)"},
        {3, {0xAB}, R"("v"=hex:ab)"},
        {3, {}, R"("v"=hex:)"},
        {4, {0x2A, 0x01, 0, 0x80}, R"("v"=dword:8000012a)"},
        // A REG_DWORD of another size than 4 keeps its exact bytes.
        {4, {0x2A, 0x01}, R"("v"=hex(4):2a,01)"},
        {7, B(std::string("a\0b\0\0", 5)), R"("v"=hex(7):61,00,62,00,00)"},
        {0x1234, {1}, R"("v"=hex(1234):01)"},
    };
    // A fresh back hive per case keeps values from earlier cases out of the look-up.
    for (const Case& c : cases) {
        CRegHive back;
        std::string text;
        const CRegHiveValue* v = RoundTrip(c.type, c.data, back, &text);
        ASSERT_NE(v, nullptr) << c.line;
        // The line must stand between two newlines, so a match inside a longer line does not
        // count.
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        EXPECT_EQ(v->dwType, c.type) << c.line;
        EXPECT_EQ(v->data, c.data) << c.line;
    }
}

// Every parent of a key gets its own empty section, and each section ends with a blank line. The
// unnamed default value, "d" plus its zero, is written as @="d".
TEST(RegHive, LayoutIsRegedit4WithEveryKeyAsASection) {
    CRegHive hive;
    hive.CreateKey(CU, "Software\\Torvan\\vekPallwick\\Settings")
        ->SetValue("", 1, reinterpret_cast<const BYTE*>("d"), 2);
    // A key with no values still gets a section. It comes after the HKEY_CURRENT_USER sections.
    hive.CreateKey(CRegHive::ROOT_LOCAL_MACHINE, "Empty");
    EXPECT_EQ(hive.Format(), "REGEDIT4\n\n"
                             "[HKEY_CURRENT_USER\\Software]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Torvan]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Torvan\\vekPallwick]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Torvan\\vekPallwick\\Settings]\n"
                             "@=\"d\"\n\n"
                             "[HKEY_LOCAL_MACHINE\\Empty]\n\n");
}

// 300 bytes in hex do not fit on one line, so the text must wrap. Every line must stay within 80
// characters, there must be more than 10 lines, and a break shows as a comma, a backslash, a
// newline and a two-space indent.
TEST(RegHive, LongHexDataWrapLikeRegeditAndReadBack) {
    std::vector<BYTE> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7);
    CRegHive back;
    std::string text;
    const CRegHiveValue* v = RoundTrip(3, data, back, &text);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, data);
    size_t start = 0, lines = 0;
    while (start < text.size()) {
        const size_t nl = text.find('\n', start);
        EXPECT_LE(nl - start, 80u);
        start = nl + 1;
        ++lines;
    }
    EXPECT_GT(lines, 10u);
    EXPECT_NE(text.find(",\\\n  "), std::string::npos);
}

// Key names match without case, and a trailing backslash is accepted. The created flag tells
// whether CreateKey added anything.
TEST(RegHive, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    CRegHive hive;
    bool created = false;
    CRegHiveKey* key = hive.CreateKey(CU, "Software\\Torvan", &created);
    EXPECT_TRUE(created);
    // A different spelling with a trailing backslash still returns the same key object.
    EXPECT_EQ(hive.CreateKey(CU, "SOFTWARE\\torvan\\", &created), key);
    EXPECT_FALSE(created);
    EXPECT_EQ(hive.FindKey(CU, "software\\TORVAN"), key);
    EXPECT_EQ(hive.FindKey(CRegHive::ROOT_USERS, "Software\\Torvan"), nullptr);

    const BYTE one = 1, two = 2;
    EXPECT_TRUE(key->SetValue("Name", 3, &one, 1));
    EXPECT_TRUE(key->SetValue("NAME", 3, &two, 1));
    // The same type and data under a third spelling change nothing, so false. The call with NAME
    // before it changed the data, so it returned true.
    EXPECT_FALSE(key->SetValue("name", 3, &two, 1)); // no change
    ASSERT_EQ(key->GetValues().size(), 1u);
    // The stored name keeps the first spelling, Name, even though the data came from the call with
    // NAME.
    EXPECT_EQ(key->GetValues()[0].strName, "Name");
    EXPECT_EQ(key->GetValues()[0].data, std::vector<BYTE>{2});
    EXPECT_NE(hive.Format().find("[HKEY_CURRENT_USER\\Software\\Torvan]"), std::string::npos);

    hive.CreateKey(CU, "Software\\beta");
    hive.CreateKey(CU, "Software\\Alpha");
    std::vector<std::string> names;
    for (const auto& sub : hive.FindKey(CU, "Software")->GetSubKeys())
        names.push_back(sub->GetName());
    // Sub keys enumerate sorted without case, not in creation order. Byte order would put a
    // capital T before a lower-case b.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Torvan"}));
}

// SplitPath accepts an empty path as no parts and allows one trailing backslash.
TEST(RegHive, KeyPathRules) {
    std::vector<std::string_view> parts;
    EXPECT_TRUE(CRegHive::SplitPath("", parts));
    EXPECT_TRUE(parts.empty());
    EXPECT_TRUE(CRegHive::SplitPath("a\\b\\", parts));
    EXPECT_EQ(parts.size(), 2u);
    // It refuses a leading backslash, an empty part in the middle or after the trailing backslash,
    // a lone backslash, a control character, and a part of 256 characters.
    for (const std::string& bad :
         {std::string("\\a"), std::string("a\\\\b"), std::string("\\"), std::string("a\\b\\\\"),
          std::string("tab\there"), std::string(256, 'k')})
        EXPECT_FALSE(CRegHive::SplitPath(bad, parts)) << bad;
    // 255 characters is the longest part that is accepted.
    EXPECT_TRUE(CRegHive::SplitPath(std::string(255, 'k'), parts));

    // 513 parts of "k" are one too many. Dropping the first "k\" leaves 512 parts, which pass.
    std::string deep;
    for (int i = 0; i < 513; ++i)
        deep += i ? "\\k" : "k";
    EXPECT_FALSE(CRegHive::SplitPath(deep, parts));
    EXPECT_TRUE(CRegHive::SplitPath(deep.substr(2), parts));

    // Value names may hold quotes, backslashes and equals signs, but not a line feed or a carriage
    // return.
    EXPECT_TRUE(CRegHive::IsValidValueName("odd \"name\" \\ ="));
    EXPECT_FALSE(CRegHive::IsValidValueName("line\nbreak"));
    EXPECT_FALSE(CRegHive::IsValidValueName("cr\r"));
}

// The parser accepts a UTF-8 byte order mark before the header, CRLF line ends and comment lines
// starting with ;. It also accepts a root written in lower case, spaces around the name, the
// equals sign and after the value, and a hex list continued by a trailing backslash. A bare @
// names the default value, while "@" in quotes is an ordinary value named @.
TEST(RegHive, ReadsRegeditFilesWithCommentsContinuationsAndCrLf) {
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "\r\n"
                             "; written by hand\r\n"
                             "[hkey_current_user\\Software\\Torvan VEK\\VEKEng1\\Settings]\r\n"
                             "\"USEALTERNATEFONT\"=dword:00000001\r\n"
                             "  \"Spaced\" = \"x\"  \r\n"
                             "\"Blob\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "\"Path\"=hex(2):25,41,25,00\r\n"
                             "@=\"default\"\r\n"
                             "\"@\"=\"named at\"\r\n";
    CRegHive hive;
    const CRegHive::SParseResult r = hive.Parse(text);
    EXPECT_TRUE(r.IsClean());
    const CRegHiveKey* key = hive.FindKey(CU, "Software\\Torvan VEK\\VEKEng1\\Settings");
    ASSERT_NE(key, nullptr);
    // dword:00000001 reads as the four little-endian bytes 1,0,0,0, and the value is found under a
    // lower-case spelling.
    EXPECT_EQ(key->FindValue("usealternatefont")->data, (std::vector<BYTE>{1, 0, 0, 0}));
    // Quoted text gains its terminating zero, so "x" gives two bytes.
    EXPECT_EQ(key->FindValue("Spaced")->data, B(std::string("x", 2)));
    EXPECT_EQ(key->FindValue("Blob")->data, (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(key->FindValue("Path")->dwType, 2u);
    // The empty name finds the value written as a bare @.
    EXPECT_EQ(key->FindValue("")->data, B(std::string("default", 8)));
    EXPECT_EQ(key->FindValue("@")->data, B(std::string("named at", 9)));
}

// The value line ahead of every section counts as skipped. So do a section with an unknown root
// and the value line under it, a removal section starting with [-, a path with an empty part, and
// a section without its closing bracket.
TEST(RegHive, MalformedLinesAreSkippedAndTheRestKept) {
    const std::vector<std::string> bad = {
        "\"orphan\"=\"before any section\"", // replaced below: needs to precede the section
        "[HKEY_NOWHERE\\Software]",
        "\"in bad section\"=\"x\"",
        "[-HKEY_CURRENT_USER\\Software\\Gone]",
        "[HKEY_CURRENT_USER\\a\\\\b]",
        "[HKEY_CURRENT_USER\\Software",
    };
    // Each value line is wrong in one way. dword:123456789 has nine hex digits, one more than a
    // dword takes, and dword: has none. A hex byte may not be three digits (123) or empty (,01).
    // The hex(...) type must be in hex digits and closed. =- does not delete but is skipped.
    const std::vector<std::string> badValues = {
        "\"unterminated=\"x\"",
        "\"a\"=\"text\" trailing",
        "\"a\"=dword:123456789",
        "\"a\"=dword:",
        "\"a\"=dword:12g4",
        "\"a\"=hex:1,2,zz",
        "\"a\"=hex:123",
        "\"a\"=hex:,01",
        "\"a\"=hex(x):01",
        "\"a\"=hex(2:01",
        "\"a\"=-",
        "\"a\"=unknown",
        "\"a\"",
        "noquote=\"x\"",
        std::string("\"nul\"=\"a\0b\"", 11),
    };
    std::string text = "REGEDIT4\n" + bad[0] + "\n";
    for (size_t i = 1; i < bad.size(); ++i)
        text += bad[i] + "\n";
    text += "[HKEY_CURRENT_USER\\Software\\Good]\n\"keep1\"=\"one\"\n";
    for (const std::string& line : badValues)
        text += line + "\n";
    // A trailing comma after the last byte is tolerated: the value reads as 01,02.
    text += "\"keep2\"=dword:00000002\n\"tolerant\"=hex:01,02,\n";

    CRegHive hive;
    const CRegHive::SParseResult r = hive.Parse(text);
    EXPECT_TRUE(r.bHeader);
    // Each bad line counts once. The three good values survive in file order.
    EXPECT_EQ(r.nSkippedLines, bad.size() + badValues.size());
    const CRegHiveKey* key = hive.FindKey(CU, "Software\\Good");
    ASSERT_NE(key, nullptr);
    std::vector<std::string> names;
    for (const CRegHiveValue& v : key->GetValues())
        names.push_back(v.strName);
    EXPECT_EQ(names, (std::vector<std::string>{"keep1", "keep2", "tolerant"}));
    // Software holds only Good. No refused section, and not the removal section, created a sub
    // key.
    EXPECT_EQ(hive.FindKey(CU, "Software")->GetSubKeys().size(), 1u);
}

// Only REGEDIT4 as the first line counts as the header. Without it the parse reports no header,
// and the hive comes out empty.
TEST(RegHive, TextWithoutTheHeaderReadsAsEmpty) {
    const std::vector<std::string> texts = {
        "",
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"\n",
        "[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"\n",
        std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0REGEDIT4\n", 19),
        " REGEDIT4x\n[HKEY_CURRENT_USER\\Software]\n",
    };
    for (const std::string& t : texts) {
        CRegHive hive;
        // A key made before Parse shows that a headerless parse also drops what the hive already
        // held.
        hive.CreateKey(CU, "Left\\Over");
        const CRegHive::SParseResult r = hive.Parse(t);
        EXPECT_FALSE(r.bHeader);
        EXPECT_EQ(hive.FindKey(CU, "Left"), nullptr);
        EXPECT_EQ(hive.FindKey(CU, "Software"), nullptr);
    }
}

// A second section naming the same key in another case merges into the first. A replaces a's data
// with "2" and b stays, giving two values.
TEST(RegHive, LaterValuesAndSectionsMergeIntoEarlierOnes) {
    CRegHive hive;
    EXPECT_TRUE(hive.Parse("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"x\"\n"
                           "[HKEY_CURRENT_USER\\k]\n\"A\"=\"2\"\n")
                    .IsClean());
    const CRegHiveKey* key = hive.FindKey(CU, "K");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetValues().size(), 2u);
    // "2" plus its zero is two bytes.
    EXPECT_EQ(key->FindValue("a")->data, B(std::string("2", 2)));
}

// Four values with alternating capitals: removal, look-up and re-adding must all ignore case.
TEST(RegHive, RemovingAValueKeepsTheOthersFoundAndInOrder) {
    CRegHive hive;
    CRegHiveKey* key = hive.CreateKey(CU, "Software\\T");
    const std::vector<BYTE> one = B("1");
    for (const char* name : {"a", "B", "c", "D"})
        key->SetValue(name, 3, one.data(), one.size());
    // The lower-case b removes the value stored as B, and the removal succeeds only once.
    EXPECT_TRUE(key->RemoveValue("b"));
    EXPECT_FALSE(key->RemoveValue("B"));
    EXPECT_EQ(key->FindValue("b"), nullptr);
    for (const char* name : {"A", "C", "d"}) {
        const CRegHiveValue* v = key->FindValue(name);
        ASSERT_NE(v, nullptr) << name;
        // OR with 0x20 folds an ASCII capital to lower case, so the found name may be in either
        // case.
        EXPECT_TRUE(v->strName.size() == 1 && (v->strName[0] | 0x20) == (name[0] | 0x20)) << name;
    }
    // A value set after a removal goes to the end, so the order becomes a, c, D, b.
    key->SetValue("b", 4, one.data(), one.size());
    std::string order;
    for (const CRegHiveValue& v : key->GetValues())
        order += v.strName;
    EXPECT_EQ(order, "acDb");
    EXPECT_EQ(key->FindValue("B")->dwType, 4u);
    // The same type and data again is no change, so false.
    EXPECT_FALSE(key->SetValue("B", 4, one.data(), one.size()));
}

TEST(RegHive, SubKeysInAnyOrderEnumerateSortedAndStayFindable) {
    // A file that lists the keys backwards and in mixed case reads into the sorted order,
    // and writes back in it.
    std::string text = "REGEDIT4\n\n";
    for (const char* name : {"delta", "Charlie", "BRAVO", "alpha"})
        text +=
            std::string("[HKEY_CURRENT_USER\\Software\\") + name + "]\n\"v\"=\"" + name + "\"\n\n";
    CRegHive hive;
    ASSERT_TRUE(hive.Parse(text).IsClean());
    CRegHiveKey* software = hive.FindKey(CU, "Software");
    ASSERT_NE(software, nullptr);
    // Reads the current sub key names afresh on each call, in enumeration order.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& sub : software->GetSubKeys())
            out.push_back(sub->GetName());
        return out;
    };
    // The file listed the keys backwards and in mixed case, yet they enumerate sorted without
    // case.
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha", "BRAVO", "Charlie", "delta"}));
    const std::string formatted = hive.Format();
    EXPECT_LT(formatted.find("Software\\alpha]"), formatted.find("Software\\BRAVO]"));
    EXPECT_LT(formatted.find("Software\\Charlie]"), formatted.find("Software\\delta]"));

    // Adds, finds and removes between enumerations keep the order and the look-up in step.
    bool created = true;
    // created starts true, so a false here must come from the call. An existing name in another
    // case returns the key already there.
    EXPECT_EQ(software->AddSubKey("CHARLIE", &created), software->FindSubKey("charlie"));
    EXPECT_FALSE(created);
    software->AddSubKey("echo", &created);
    EXPECT_TRUE(created);
    software->AddSubKey("Aardvark");
    // Removal matches without case and succeeds only the first time.
    EXPECT_TRUE(software->RemoveSubKey("Bravo"));
    EXPECT_FALSE(software->RemoveSubKey("bravo"));
    EXPECT_EQ(software->FindSubKey("BRAVO"), nullptr);
    // Aardvark sorts before alpha because case is ignored, and echo goes last.
    EXPECT_EQ(names(), (std::vector<std::string>{"Aardvark", "alpha", "Charlie", "delta", "echo"}));
    EXPECT_TRUE(software->RemoveSubKey("alpha"));
    software->AddSubKey("bravo");
    // bravo, added after alpha was removed, lands between Aardvark and Charlie.
    EXPECT_EQ(names(), (std::vector<std::string>{"Aardvark", "bravo", "Charlie", "delta", "echo"}));
    // Every enumerated name finds the key with exactly that spelling, so the look-up kept step
    // with the adds and removes.
    for (const std::string& name : names())
        EXPECT_EQ(software->FindSubKey(name)->GetName(), name);
    const CRegHiveValue* v = software->FindSubKey("DELTA")->FindValue("v");
    ASSERT_NE(v, nullptr);
    // The value parsed from the file is still on delta after all the changes: the five letters and
    // a zero.
    EXPECT_EQ(v->data, B(std::string("delta", 6)));
}
