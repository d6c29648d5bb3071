// Delivers the engine's notices (the signal Notice(s name)) to a callback that runs in a
// chosen GLib main context: the UI thread's. It is the counterpart of the message hook that
// watches the engine's registered window messages.
//
// Only signals sent by the current owner of the engine's bus name are delivered, and only
// the five notice names: another peer on the bus cannot fake a notice.
//
// The object's own methods are called by one thread at a time (say Subscribe on the worker,
// later Unsubscribe on the UI thread); the callback runs on the context's thread.
#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _GMainContext GMainContext;

class CEngineNoticeSubscriber {
public:
    // nCode is the notice's code 0 to 4 (EngineNames.h), strName its name.
    using NoticeCallback = std::function<void(int nCode, const std::string& strName)>;

    CEngineNoticeSubscriber();
    ~CEngineNoticeSubscriber(); // unsubscribes
    CEngineNoticeSubscriber(const CEngineNoticeSubscriber&) = delete;
    CEngineNoticeSubscriber& operator=(const CEngineNoticeSubscriber&) = delete;

    // Opens a bus connection (on the calling thread, which may be the worker) and has the
    // subscription made inside pContext (nullptr: the default main context, the one the
    // application's toolkit loop runs), so the callback always runs there. The subscription
    // becomes active once that context next runs; IsReady() tells when notices can arrive.
    // A previous subscription is dropped first. S_OK, or E_FAIL without a session bus.
    HRESULT Subscribe(GMainContext* pContext, NoticeCallback callback);

    // After this returns no callback starts, on any thread; a callback running on another
    // thread at that moment has finished. May be called from any thread, also from inside
    // the callback.
    void Unsubscribe();

    // The subscription is in place and the engine's current bus name owner is known.
    bool IsReady() const;

    struct CState;

private:
    std::shared_ptr<CState> m_pState;
};
