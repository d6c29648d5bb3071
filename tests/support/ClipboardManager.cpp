/*
 * Implements the clipboard manager by forwarding each public call to Impl. Impl opens its own X
 * connection and a 1x1 window, claims CLIPBOARD_MANAGER, and then polls events on a background
 * thread. On a SAVE_TARGETS request it fetches the clipboard's UTF-8 text, stores it under the
 * mutex and takes CLIPBOARD itself; later TARGETS and UTF8_STRING requests are answered from that
 * stored text. The thread starts only when Start succeeds, and the destructor joins it before
 * closing the display.
 */
#include "support/ClipboardManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace testsupport {

class ClipboardManager::Impl {
public:
    // False when the display cannot be opened.
    bool Start() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_manager = Intern("CLIPBOARD_MANAGER");
        m_clipboard = Intern("CLIPBOARD");
        m_saveTargets = Intern("SAVE_TARGETS");
        m_utf8 = Intern("UTF8_STRING");
        m_targets = Intern("TARGETS");
        m_property = Intern("PWK_CLIPBOARD_MANAGER");
        XSetSelectionOwner(m_display, m_manager, m_window, CurrentTime);
        XFlush(m_display);
        // Reading the owner back confirms the claim took; if it did not, Start fails and no thread
        // is started.
        if (XGetSelectionOwner(m_display, m_manager) != m_window)
            return false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    ~Impl() {
        // The thread is joined before XCloseDisplay because Run keeps using the display until it
        // sees m_stop.
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The text saved from the last program that asked; "" before.
    std::string SavedText() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_saved;
    }
    int SaveRequests() const { return m_saveRequests; }
    // Whether the manager now serves the clipboard itself.
    bool OwnsClipboard() const { return m_ownsClipboard; }

private:
    ::Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    void Run() {
        // Polling with XPending and 5 ms sleeps, instead of blocking in XNextEvent, lets m_stop be
        // noticed even when no events arrive.
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent ev;
                XNextEvent(m_display, &ev);
                if (ev.type == SelectionRequest)
                    OnRequest(ev.xselectionrequest);
                else if (ev.type == SelectionClear && ev.xselectionclear.selection == m_clipboard)
                    m_ownsClipboard = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Reads the clipboard's text while its owner (the program saving it) still serves it.
    bool ReadClipboard(::Time time, std::string* text) {
        // Clearing the property first keeps an old value from being read as this conversion's
        // answer.
        XDeleteProperty(m_display, m_window, m_property);
        XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, time);
        XFlush(m_display);
        // Waits up to 400 × 5 ms, about 2 s, for the answer, blocking all other event handling
        // meanwhile; only SelectionNotify for this window is taken, so other events stay queued.
        for (int i = 0; i < 400; ++i) {
            XEvent ev;
            if (XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &ev)) {
                // A None property is the clipboard owner's refusal to convert.
                if (ev.xselection.property == None)
                    return false;
                ::Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                // Deleting the property while reading it leaves the window ready for the next
                // conversion; count is in items, which for 8-bit text are bytes.
                XGetWindowProperty(m_display, m_window, m_property, 0, 1 << 20, True,
                                   AnyPropertyType, &type, &format, &count, &after, &data);
                if (data) {
                    text->assign(reinterpret_cast<char*>(data), count);
                    XFree(data);
                }
                // Succeeds even when no data came back, and text then stays empty.
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void Reply(const XSelectionRequestEvent& req, ::Atom property) {
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = req.requestor;
        notify.xselection.selection = req.selection;
        notify.xselection.target = req.target;
        notify.xselection.property = property;
        notify.xselection.time = req.time;
        XSendEvent(m_display, req.requestor, False, 0, &notify);
        XFlush(m_display);
    }

    void OnRequest(const XSelectionRequestEvent& req) {
        // Requesters that pass no property get the answer in a property named after the target.
        const ::Atom property = req.property == None ? req.target : req.property;
        if (req.selection == m_manager && req.target == m_saveTargets) {
            ++m_saveRequests;
            std::string text;
            if (ReadClipboard(req.time, &text)) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_saved = text;
                }
                // The manager takes CLIPBOARD only after the text is stored, so it never serves
                // stale text as the new owner.
                XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
                m_ownsClipboard = XGetSelectionOwner(m_display, m_clipboard) == m_window;
            }
            // The requester gets an empty atom list whether or not reading succeeded, so its save
            // request always completes.
            XChangeProperty(m_display, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            nullptr, 0);
            Reply(req, property);
        } else if (req.selection == m_clipboard && req.target == m_targets) {
            // Only the target list and UTF-8 text are offered.
            const ::Atom offered[] = {m_targets, m_utf8};
            XChangeProperty(m_display, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            Reply(req, property);
        } else if (req.selection == m_clipboard && req.target == m_utf8) {
            // Before any save this serves an empty string.
            std::string text = SavedText();
            XChangeProperty(m_display, req.requestor, property, m_utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
            Reply(req, property);
        } else {
            // Every other selection and target pair is refused.
            Reply(req, None);
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    ::Atom m_manager = 0, m_clipboard = 0, m_saveTargets = 0, m_utf8 = 0, m_targets = 0,
           m_property = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_saveRequests{0};
    std::atomic<bool> m_ownsClipboard{false};
    std::mutex m_mutex;
    std::string m_saved;
};

ClipboardManager::ClipboardManager() : m_impl(std::make_unique<Impl>()) {}
ClipboardManager::~ClipboardManager() = default;
bool ClipboardManager::Start() {
    return m_impl->Start();
}
std::string ClipboardManager::SavedText() {
    return m_impl->SavedText();
}
int ClipboardManager::SaveRequests() const {
    return m_impl->SaveRequests();
}
bool ClipboardManager::OwnsClipboard() const {
    return m_impl->OwnsClipboard();
}

} // namespace testsupport
