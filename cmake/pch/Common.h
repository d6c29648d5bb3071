// The headers most of the project's sources include, precompiled once per build tree and
// shared by every target built with the same flags (cmake/Pch.cmake). A source still
// includes what it uses: this only spares the parsing.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#ifdef PWK_PCH_TESTS
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif

#ifdef PWK_PCH_WX
#include <wx/wx.h>
#include <wx/docview.h>
#ifdef PWK_PCH_TESTS
#include <wx/uiaction.h>
#endif
#endif
