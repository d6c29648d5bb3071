// The user interface services of the test programs: every test program has them installed
// before main (TestUiServices.cpp, added to each by pwk_test), as the program installs its own
// at start. A test watches or answers the message boxes and the column dialog by setting a
// handler, and sets it back to empty at its end; with none, a box's text goes to standard
// error and the dialog is cancelled, as in a program without a window.
#pragma once

#include "platform/ui/UiServices.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

using MessageBoxHandler = std::function<void(const std::string& strText,
                                             const std::string& strHelpFile, DWORD dwHelpContext)>;
using ColumnDialogHandler =
    std::function<bool(std::vector<std::string>* hidden, std::vector<std::string>* shown,
                       std::vector<std::string>* all)>;

class CTestUiServices : public CUiServices {
public:
    void ShowMessageBox(const std::string& strText, const std::string& strHelpFile,
                        DWORD dwHelpContext) override {
        MessageBoxHandler handler;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            handler = m_messageBox;
        }
        if (handler)
            handler(strText, strHelpFile, dwHelpContext);
        else
            std::fprintf(stderr, "%s\n", strText.c_str());
    }
    bool ShowColumnDialog(std::vector<std::string>* hidden, std::vector<std::string>* shown,
                          std::vector<std::string>* all) override {
        ColumnDialogHandler handler;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            handler = m_columnDialog;
        }
        return handler ? handler(hidden, shown, all) : false;
    }
    void RedrawAll() override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nRedraws;
    }
    GMainContext* GetNoticeContext() override { return nullptr; }

    void SetMessageBox(MessageBoxHandler handler) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messageBox = std::move(handler);
    }
    void SetColumnDialog(ColumnDialogHandler handler) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_columnDialog = std::move(handler);
    }
    int GetRedrawCount() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nRedraws;
    }

private:
    mutable std::mutex m_lock;
    MessageBoxHandler m_messageBox;
    ColumnDialogHandler m_columnDialog;
    int m_nRedraws = 0;
};

// The tests' services (one for the test program).
inline CTestUiServices& TestUiServices() {
    static CTestUiServices services;
    return services;
}

// The one call that installs them (again, when a test replaced them).
inline CTestUiServices& InstallTestUiServices() {
    InstallUiServices(&TestUiServices());
    return TestUiServices();
}

// The box handler of the tests' services; an empty one sends the text to standard error.
inline void SetTestMessageBox(MessageBoxHandler handler) {
    TestUiServices().SetMessageBox(std::move(handler));
}

// The column dialog of the tests' services; an empty one cancels.
inline void SetTestColumnDialog(ColumnDialogHandler handler) {
    TestUiServices().SetColumnDialog(std::move(handler));
}

} // namespace testsupport
