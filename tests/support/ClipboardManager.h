// A minimal desktop clipboard manager for window tests: it owns the CLIPBOARD_MANAGER
// selection, and when a program asks it to save the clipboard (SAVE_TARGETS) it reads the
// clipboard's UTF-8 text, takes the clipboard over and serves that text from then on, as a
// desktop's manager does when a program exits. Runs on its own thread and X connection.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class ClipboardManager {
public:
    ClipboardManager();
    ~ClipboardManager();
    // False when the display cannot be opened or another manager runs.
    bool Start();
    // The text saved from the last program that asked; "" before.
    std::string SavedText();
    int SaveRequests() const;
    // Whether the manager now serves the clipboard itself.
    bool OwnsClipboard() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace testsupport
