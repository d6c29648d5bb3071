// Part of every test program (pwk_test links it, compiled once): the tests' user interface services
// are installed before main, as the program installs its own at start.
#include "support/TestUiServices.h"

namespace {

const bool g_bInstalled = (testsupport::InstallTestUiServices(), true);

} // namespace
