// Where the program finds what ships with it (help book, icons): beside the program file in
// a build tree, or in the installed data folder (<prefix>/share/vekPallwick for a program in
// <prefix>/bin). No window code.
#pragma once

#include <string>

// The folder of the running program file.
std::string GetProgramDir();
// The absolute path of the running program file.
std::string GetProgramPath();
// The first of the candidate folders of strProgramDir that holds strRelative; the first
// candidate when none does. Candidates: strProgramDir itself, then
// strProgramDir/../share/vekPallwick.
std::string FindDataFolder(const std::string& strProgramDir, const std::string& strRelative);
// The full path of a shipped file, for the running program.
std::string FindDataFile(const std::string& strRelative);
