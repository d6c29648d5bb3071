// What the libraries below the application ask of its user interface, as one object the
// program installs once at start (app/WxUiServices.h, over wx); tests install theirs
// (tests/support/TestUiServices.h). Asking before any are installed is a fault of the
// program: a debug build ends at once with a message saying so; a release build answers as
// a program without a window would (texts to standard error, dialogs cancelled).
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

typedef struct _GMainContext GMainContext;

class CUiServices {
public:
    CUiServices() = default;
    virtual ~CUiServices() = default;
    CUiServices(const CUiServices&) = delete;
    CUiServices& operator=(const CUiServices&) = delete;

    // Shows the text in a message box and returns once it is closed. Called on any thread:
    // the engine link's worker waits while the user interface thread shows the box.
    virtual void ShowMessageBox(const std::string& strText, const std::string& strHelpFile,
                                DWORD dwHelpContext) = 0;
    // The column preferences dialog: the user moves headings between the hidden and the
    // shown list and orders the shown one; true when confirmed, the new lists left in hidden
    // and shown. User interface thread.
    virtual bool ShowColumnDialog(std::vector<std::string>* hidden, std::vector<std::string>* shown,
                                  std::vector<std::string>* all) = 0;
    // Redraws every window of the program in the current look.
    virtual void RedrawAll() = 0;
    // The GLib main context the engine's notices are delivered in: the one the user
    // interface thread's loop runs (nullptr: GLib's default context).
    virtual GMainContext* GetNoticeContext() = 0;
};

// The installed services; see above for a program that installed none.
CUiServices& GetUiServices();
// Installs pServices (not owned; nullptr removes them) and returns the ones it replaces.
CUiServices* InstallUiServices(CUiServices* pServices);
// Whether any are installed.
bool HaveUiServices();
