// The base of a thread that owns an engine link and receives the engine's notices. The name
// is the system's: a CWinThread for a client of the "vek" quote engine.
#pragma once

#include "platform/win/WinThread.h"
#include "portfolio/EngineDriver.h"

class CWinThreadvekClient : public CWinThread {
public:
    CWinThreadvekClient() = default;
    ~CWinThreadvekClient() override;

    bool ConnectEngine() { return m_Engine.Connect(this); }
    int ExitInstance() override { return CWinThread::ExitInstance(); }
    // Called on the user interface thread with the notice's code 0 to 4.
    virtual void OnEngineMessage(short nCode, const std::string& strText);

    CVEKEngineDriver m_Engine;
};
