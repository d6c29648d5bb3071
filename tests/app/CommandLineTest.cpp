/*
 * Feeds word lists to ParseCommandLine and reads back the CCommandLineInfo it fills, with a fresh
 * info object for every line. The parameterised cases map each accepted form (no words, a
 * document, the print and print-to switches in their slash, dash and double-dash spellings, the
 * registration switches, /dde and "--") to a shell command, document and printer name. The single
 * tests cover what the table cannot: the driver and port words after /pt, help taking precedence
 * over any other word, the usage text naming each switch, and lines that are refused with an error
 * message.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One command line and what it must yield; an empty file or printer means the field stays empty.
struct LineCase {
    std::vector<std::string> args;
    int command;
    std::string file;
    std::string printer;
};

class CommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, ReadsTheCommand) {
    const LineCase& c = GetParam();
    CCommandLineInfo info;
    // The parser's error text is streamed so that a refused line shows the reason in the failure.
    ASSERT_TRUE(ParseCommandLine(c.args, info)) << info.m_strError;
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_strPrinterName, c.printer);
    EXPECT_FALSE(info.m_bShowHelp);
}

// The cases show that a switch may follow the document ("a.pwk" "/P") and that "/P" matches in
// upper case.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineCases,
    testing::Values(
        LineCase{{}, CCommandLineInfo::FileNew, "", ""},
        LineCase{{"a.pwk"}, CCommandLineInfo::FileOpen, "a.pwk", ""},
        // An absolute path is a document, not a switch.
        LineCase{{"/home/u/p.pwk"}, CCommandLineInfo::FileOpen, "/home/u/p.pwk", ""},
        LineCase{{"/p", "a.pwk"}, CCommandLineInfo::FilePrint, "a.pwk", ""},
        LineCase{{"-p", "a.pwk"}, CCommandLineInfo::FilePrint, "a.pwk", ""},
        LineCase{{"--print", "/tmp/a.pwk"}, CCommandLineInfo::FilePrint, "/tmp/a.pwk", ""},
        LineCase{{"a.pwk", "/P"}, CCommandLineInfo::FilePrint, "a.pwk", ""},
        LineCase{{"/pt", "a.pwk", "Laser"}, CCommandLineInfo::FilePrintTo, "a.pwk", "Laser"},
        LineCase{{"--print-to", "a.pwk", "/tmp/out.ps"},
                 CCommandLineInfo::FilePrintTo,
                 "a.pwk",
                 "/tmp/out.ps"},
        LineCase{{"/register"}, CCommandLineInfo::AppRegister, "", ""},
        LineCase{{"--register"}, CCommandLineInfo::AppRegister, "", ""},
        LineCase{{"/regserver"}, CCommandLineInfo::AppRegister, "", ""},
        LineCase{{"/unregister"}, CCommandLineInfo::AppUnregister, "", ""},
        LineCase{{"--unregister"}, CCommandLineInfo::AppUnregister, "", ""},
        LineCase{{"/unregserver"}, CCommandLineInfo::AppUnregister, "", ""},
        // /dde asks for nothing: the program starts as without it.
        LineCase{{"/dde"}, CCommandLineInfo::FileNew, "", ""},
        LineCase{{"/dde", "a.pwk"}, CCommandLineInfo::FileOpen, "a.pwk", ""},
        // After "--" every word is a document.
        LineCase{{"--", "--print"}, CCommandLineInfo::FileOpen, "--print", ""}));

// The two words after the printer name fill the driver and port fields, so /pt takes up to five
// words in all.
TEST(CommandLine, PrintToKeepsDriverAndPort) {
    CCommandLineInfo info;
    ASSERT_TRUE(ParseCommandLine({"/pt", "a.pwk", "Laser", "drv", "LPT1"}, info));
    EXPECT_EQ(info.m_strDriverName, "drv");
    EXPECT_EQ(info.m_strPortName, "LPT1");
}

// Help is reported even after a document, with a bare "-h" and with "/?".
TEST(CommandLine, HelpWinsOverEverythingElse) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"a.pwk", "--help"}, {"-h"}, {"/?"}}) {
        CCommandLineInfo info;
        EXPECT_TRUE(ParseCommandLine(args, info));
        EXPECT_TRUE(info.m_bShowHelp) << args.front();
    }
    const std::string usage = CommandLineUsage("vekPallwick");
    for (const char* word :
         {"--print", "--print-to", "/pt", "--register", "--unregister", "--help"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// Each line lacks a document its switch needs, has more words than its form takes, names an
// unknown switch, or mixes registration with another command; every refusal must also leave a
// message in m_strError.
TEST(CommandLine, RefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> bad = {{"--frobnicate"},
                                                       {"-x", "a.pwk"},
                                                       {"/p"},
                                                       {"--print"},
                                                       {"/p", "a.pwk", "b"},
                                                       {"/pt", "a.pwk"},
                                                       {"a.pwk", "b.pwk"},
                                                       {"--register", "a.pwk"},
                                                       {"--register", "--print", "a.pwk"},
                                                       {"/pt", "a", "b", "c", "d", "e"}};
    for (const auto& args : bad) {
        CCommandLineInfo info;
        EXPECT_FALSE(ParseCommandLine(args, info)) << args.front();
        EXPECT_FALSE(info.m_strError.empty()) << args.front();
    }
}

} // namespace
