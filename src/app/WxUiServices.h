// The program's user interface services over wx (platform/ui/UiServices.h): the engine link's
// boxes handed to the user interface thread (CEngineMessageBoxes), the column dialog
// (grid/wx/GridPrefsDlg), the kit's frames redrawn in a new look, and the engine's notices in
// the loop wx runs. The application installs them once at start.
#pragma once

#include "app/EngineMessageBoxes.h"
#include "platform/ui/UiServices.h"

#include <atomic>
#include <memory>

class CWxUiServices : public CUiServices {
public:
    CWxUiServices();
    ~CWxUiServices() override;

    void ShowMessageBox(const std::string& strText, const std::string& strHelpFile,
                        DWORD dwHelpContext) override;
    bool ShowColumnDialog(std::vector<std::string>* hidden, std::vector<std::string>* shown,
                          std::vector<std::string>* all) override;
    void RedrawAll() override;
    GMainContext* GetNoticeContext() override;

    // While nobody may be there to answer a box (a print from the command line), the boxes'
    // texts go to standard error instead.
    void SetBoxesToStandardError(bool bOn) { m_bToStandardError = bOn; }
    // Answers every waiting box and shows no more: a worker waiting for one would never see
    // the stop at exit.
    void CloseBoxes();
    CEngineMessageBoxes& GetEngineMessageBoxes() { return *m_pEngineBoxes; }

private:
    std::unique_ptr<CEngineMessageBoxes> m_pEngineBoxes;
    std::atomic<bool> m_bToStandardError{false};
};
