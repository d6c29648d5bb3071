/*
 * Turns the argument words into a CCommandLineInfo. Classify sorts each word into a switch kind or
 * a plain name. ParseCommandLine collects the names, allows one action switch (repeated or not),
 * and then checks that the action has the number of names it needs. A refusal sets m_strError and
 * returns false at once, so fields filled earlier may stay set.
 */
#include "app/CommandLine.h"

#include "platform/text/StrHelpers.h"

#include <algorithm>
#include <cctype>

namespace {

enum class Switch { None, Print, PrintTo, Dde, Register, Unregister, Help, Unknown };

Switch Classify(const std::string& arg) {
    // One-character words are never switches, so "-" or "/" alone is a file name.
    if (arg.size() < 2)
        return Switch::None;
    // rfind at position 0 is a prefix test. Long forms are matched without case, so "--PRINT" is
    // Print, while "--p" is Unknown.
    if (arg.rfind("--", 0) == 0) {
        const std::string name = AsciiLower(arg.substr(2));
        if (name == "print")
            return Switch::Print;
        if (name == "print-to")
            return Switch::PrintTo;
        if (name == "register")
            return Switch::Register;
        if (name == "unregister")
            return Switch::Unregister;
        if (name == "dde")
            return Switch::Dde;
        if (name == "help")
            return Switch::Help;
        return Switch::Unknown;
    }
    if (arg[0] != '/' && arg[0] != '-')
        return Switch::None;
    // Short forms are matched without case too: "/P" and "-p" are both Print, and "-print" is
    // Unknown.
    const std::string name = AsciiLower(arg.substr(1));
    if (name == "p")
        return Switch::Print;
    if (name == "pt")
        return Switch::PrintTo;
    if (name == "dde")
        return Switch::Dde;
    if (name == "register" || name == "regserver")
        return Switch::Register;
    if (name == "unregister" || name == "unregserver")
        return Switch::Unregister;
    if (name == "h" || name == "?")
        return Switch::Help;
    // Any other word after '/' is a path; after '-' a mistyped switch.
    return arg[0] == '/' ? Switch::None : Switch::Unknown;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CCommandLineInfo& info) {
    // The reset keeps nothing from an earlier call; m_nShellCommand starts as FileNew.
    info = CCommandLineInfo();
    std::vector<std::string> files;
    // Holds the single action switch (Print, PrintTo, Register or Unregister) seen so far.
    Switch action = Switch::None;
    bool switchesEnded = false;
    for (const std::string& arg : args) {
        // Empty words are dropped; they are neither names nor switches.
        if (arg.empty())
            continue;
        // After "--" every word is a name, including "-p" or a second "--".
        const Switch s = switchesEnded ? Switch::None : Classify(arg);
        // Classify calls "--" Unknown, so this test must run before the switch on s or "--" would
        // be refused.
        if (!switchesEnded && arg == "--") {
            switchesEnded = true;
            continue;
        }
        switch (s) {
        case Switch::None:
            files.push_back(arg);
            break;
        case Switch::Help:
            info.m_bShowHelp = true;
            break;
        case Switch::Dde:
            // No one sends DDE commands here: the switch changes nothing.
            break;
        case Switch::Unknown:
            // The refusal is immediate, even when --help came earlier, so "--help --bogus" fails.
            info.m_strError = "unknown option '" + arg + "'";
            return false;
        default:
            // The same switch twice is accepted ("/p --print"); two different actions ("/p /pt")
            // are refused.
            if (action != Switch::None && action != s) {
                info.m_strError = "'" + arg + "' cannot be combined with an earlier option";
                return false;
            }
            action = s;
            break;
        }
    }
    // Help wins: the name counts and the action are not checked, so "--help a b" succeeds.
    if (info.m_bShowHelp)
        return true;

    switch (action) {
    case Switch::Register:
    case Switch::Unregister:
        if (!files.empty()) {
            info.m_strError = "'" + files.front() + "': no document is taken with this option";
            return false;
        }
        info.m_nShellCommand = action == Switch::Register ? CCommandLineInfo::AppRegister
                                                          : CCommandLineInfo::AppUnregister;
        return true;
    case Switch::Print:
        if (files.size() != 1) {
            info.m_strError = files.empty() ? "print: name the document to print"
                                            : "print: only one document at a time";
            return false;
        }
        info.m_nShellCommand = CCommandLineInfo::FilePrint;
        info.m_strFileName = files[0];
        return true;
    case Switch::PrintTo:
        // Takes the document, the printer, an optional driver and an optional port, in that order.
        // For example "/pt a.pwk lp" sets the file a.pwk and the printer lp, and leaves the driver
        // and port empty.
        if (files.size() < 2 || files.size() > 4) {
            info.m_strError = files.size() < 2 ? "print-to: name the document and the printer"
                                               : "print-to: too many names";
            return false;
        }
        info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
        info.m_strFileName = files[0];
        info.m_strPrinterName = files[1];
        if (files.size() > 2)
            info.m_strDriverName = files[2];
        if (files.size() > 3)
            info.m_strPortName = files[3];
        return true;
    default:
        break;
    }
    // With no action, one name opens that document. With none, m_nShellCommand stays FileNew from
    // the reset.
    if (files.size() > 1) {
        info.m_strError = "only one document can be opened at a time";
        return false;
    }
    if (files.size() == 1) {
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = files[0];
    }
    return true;
}

std::string CommandLineUsage(const std::string& strProgram) {
    // strProgram is placed into the first line as given.
    return "Usage: " + strProgram +
           " [OPTION] [DOCUMENT.pwk]\n"
           "A portfolio tracker fed by the vekPallwick quote engine.\n"
           "\n"
           "  DOCUMENT.pwk                  open the document\n"
           "  -p, --print, /p DOCUMENT      print the document's active portfolio and end\n"
           "  --print-to, /pt DOCUMENT PRINTER\n"
           "                                print it on PRINTER and end; a PRINTER name\n"
           "                                ending in .ps, or starting with file:, is a\n"
           "                                PostScript file written instead (a PDF file\n"
           "                                is not written: .pdf is refused)\n"
           "  --register, /register         add the .pwk file type to the desktop and end\n"
           "  --unregister, /unregister     remove it and end\n"
           "  --help                        show this text and end\n"
           "\n"
           "A print ends with exit code 1 and a message when it cannot be done (no such\n"
           "printer, no print service); --print uses $PRINTER or the default printer.\n"
           "\n"
           "Environment: VEK_ENGINE (the engine program), VEK_ENGINE_ARGS (its arguments,\n"
           "e.g. \"--data DIR --simulate 2\"), VEK_ENGINE_DATA (its data folder),\n"
           "TORVAN_REGISTRY_HIVE (the settings file).\n";
}
