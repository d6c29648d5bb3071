#include "platform/xmlkit/OXParser.h"

#include "platform/xmlkit/OXSyntax.h"

#include "platform/text/PathLinks.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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

// A temporary file older than this was left by a save that died part-way.
constexpr time_t STALE_TEMP_SECONDS = 60;

// Removes this document's own temporary files ("<prefix><pid>-<n>") left by saves that were
// killed mid-write; a save in progress elsewhere has a fresh one and keeps it.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
    DIR* pDir = ::opendir(folder.c_str());
    if (pDir == nullptr)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* pEntry = ::readdir(pDir)) {
        std::string_view name(pEntry->d_name);
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        name.remove_prefix(prefix.size());
        const size_t nDash = name.find('-');
        if (nDash == 0 || nDash == std::string_view::npos || nDash + 1 == name.size() ||
            name.find_first_not_of("0123456789-") != std::string_view::npos ||
            name.find('-', nDash + 1) != std::string_view::npos)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime > STALE_TEMP_SECONDS)
            ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
    }
    ::closedir(pDir);
}

// Replaces the file at strPath with data as a whole. The text goes to a temporary file beside
// the target, is flushed to disk and renamed over it: a crash, a full disk or any failure
// leaves either the old file or the new one, never a truncated mix.
bool ReplaceFile(const std::string& strPath, const std::string& data) {
    if (strPath.empty())
        return false;
    // Through a link, the file it points to is replaced (or made, when it is not there yet),
    // and the link stays.
    const std::string target = FollowLinks(strPath);
    if (target.empty())
        return false;
    struct stat st {};
    const bool bExists = ::lstat(target.c_str(), &st) == 0;
    if (bExists) {
        // A folder or device is not a document; a read-only document is not replaced, as
        // writing into it in place would have failed too.
        if (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    }

    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() > 200)
        base.resize(200); // the suffix must still fit a file name
    RemoveStaleTemps(folder, "." + base + ".tmp");
    static std::atomic<unsigned> s_nCounter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp" +
               std::to_string(::getpid()) + "-" + std::to_string(s_nCounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool bOk = true;
    size_t nDone = 0;
    while (bOk && nDone < data.size()) {
        ssize_t n = ::write(fd, data.data() + nDone, data.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            bOk = false;
        else
            nDone += static_cast<size_t>(n);
    }
    if (bOk && bExists) {
        bOk = ::fchmod(fd, st.st_mode & 07777) == 0;
        // Only root may give the file back to another owner; a user's own file needs nothing.
        if (bOk && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            (void)!::fchown(fd, st.st_uid, st.st_gid);
    }
    if (bOk)
        bOk = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        bOk = false;
    if (bOk)
        bOk = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the file is in place whatever this gives.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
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

bool COXParser::WriteFile(const std::string& strPath) const {
    if (m_root.GetChildCount() == 0)
        return false;
    try {
        std::string text;
        if (!Write(text))
            return false;
        return ReplaceFile(strPath, text);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
