/*
 * Keeps the installed services in one atomic pointer that GetUiServices reads. When the pointer is
 * null, a release build answers with a windowless object and a debug build stops the program.
 */
#include "platform/ui/UiServices.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Being atomic, it can be installed on one thread and read on another without a lock.
std::atomic<CUiServices*> g_pServices{nullptr};

#ifdef NDEBUG
// What a program without a window would do.
class CNoUiServices : public CUiServices {
public:
    // The help file and context are ignored; only the text goes to standard error.
    void ShowMessageBox(const std::string& strText, const std::string&, DWORD) override {
        std::fprintf(stderr, "%s\n", strText.c_str());
    }
    bool ShowColumnDialog(std::vector<std::string>*, std::vector<std::string>*,
                          std::vector<std::string>*) override {
        return false;
    }
    void RedrawAll() override {}
    GMainContext* GetNoticeContext() override { return nullptr; }
};
#endif

} // namespace

CUiServices& GetUiServices() {
    if (CUiServices* pServices = g_pServices.load())
        return *pServices;
#ifdef NDEBUG
    // This local static is built on first use only, so a program with services installed never
    // constructs it.
    static CNoUiServices none;
    return none;
#else
    std::fputs("fatal: a user interface service (message box, column dialog, engine notices or "
               "look) was asked for, but the program installed none: call InstallUiServices "
               "at start\n",
               stderr);
    // The message is flushed so it is out before abort ends the process.
    std::fflush(stderr);
    std::abort();
#endif
}

CUiServices* InstallUiServices(CUiServices* pServices) {
    // The exchange is atomic, so each of two racing installers gets back exactly the services it
    // replaced.
    return g_pServices.exchange(pServices);
}

bool HaveUiServices() {
    return g_pServices.load() != nullptr;
}
