// The command line as the application reads it: a document to open, print or print to a
// printer, the file type's registration, or nothing. Both the Windows forms (/p, /pt, /dde,
// /register, /unregister) and the Unix ones (-p, --print, --print-to, --register,
// --unregister, --help) are understood. No window code: tested headless.
#pragma once

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing
    };

    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    // --help: the usage is printed and the program ends.
    bool m_bShowHelp = false;
    // Why the line was refused (empty when it was understood).
    std::string m_strError;
};

// Reads the arguments after the program's name. A word that starts with '/' is a switch
// only when it names one (/p, /pt, /dde, /register, /unregister, /regserver, /unregserver),
// so absolute paths stay file names; "--" ends the switches. False, with m_strError set,
// for an unknown switch, a missing file or printer name, or more than one document.
bool ParseCommandLine(const std::vector<std::string>& args, CCommandLineInfo& info);

// The usage text --help prints.
std::string CommandLineUsage(const std::string& strProgram);
