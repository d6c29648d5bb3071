// An in-process engine for the portfolio tests: answers live and historic batches from
// tables the test fills, counts the calls, and can raise errors.
#pragma once

#include "platform/engine/EngineNoticeSubscriber.h"
#include "portfolio/EngineDriver.h"
#include "support/TestUiServices.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct FakeQuote {
    double last = 0;
    std::string name;
};

class FakeEngine : public IEngineDispatch {
public:
    // Live answers by upper-case symbol; historic answers by (symbol, key "id|p1|p2").
    std::map<std::string, FakeQuote> quotes;
    std::map<std::string, double> history;
    double alive = 1.0;
    std::string raiseOnRequest; // non-empty: RequestData fails with this description
    // A failure other than S_OK: every call fails with it, as a hung (RPC_E_TIMEOUT) or
    // vanished (RPC_E_DISCONNECTED) engine's calls do.
    std::atomic<HRESULT> transportFailure{S_OK};
    std::atomic<int> checks{0};
    std::atomic<int> requests{0};
    std::atomic<int> registrations{0};
    std::mutex lock;
    std::string lastLiveSource, lastHistSource, lastHistSymbol;
    std::vector<std::string> historicKeys;
    // Runs at the start of every request, outside the engine's lock (tests block in it).
    std::function<void()> onRequest;

    HRESULT CheckEngine(double& dAlive, CEngineErrorInfo* pError) override {
        ++checks;
        if (const HRESULT hr = transportFailure.load(); FAILED(hr))
            return Transport(hr, pError);
        dAlive = alive;
        return S_OK;
    }
    HRESULT RegisterClient(const std::string&, std::string& text, double& value, SHORT& result,
                           CEngineErrorInfo* pError) override {
        ++registrations;
        if (const HRESULT hr = transportFailure.load(); FAILED(hr))
            return Transport(hr, pError);
        text = "welcome";
        value = 1.0;
        result = 0;
        return S_OK;
    }
    HRESULT RequestData(SAFEARRAY** ppsa, CEngineErrorInfo* pError) override {
        ++requests;
        if (onRequest)
            onRequest();
        if (const HRESULT hr = transportFailure.load(); FAILED(hr))
            return Transport(hr, pError);
        std::lock_guard<std::mutex> guard(lock);
        if (!raiseOnRequest.empty()) {
            if (pError) {
                pError->m_scode = DISP_E_EXCEPTION;
                pError->m_strSource = "FakeEngine";
                pError->m_strDescription = raiseOnRequest;
            }
            return DISP_E_EXCEPTION;
        }
        SAFEARRAY* psa = *ppsa;
        const int kind = Cell(psa, 0, 0)->lVal;
        const std::string symbol = BstrToString(Cell(psa, 1, 0)->bstrVal);
        const std::string source = BstrToString(Cell(psa, 2, 0)->bstrVal);
        LONG rows = 0;
        SafeArrayGetUBound(psa, 2, &rows);
        if (kind == 2) {
            lastLiveSource = source;
        } else {
            lastHistSource = source;
            lastHistSymbol = symbol;
            historicKeys.clear();
        }
        for (LONG row = 1; row <= rows; ++row) {
            VARIANT* id = Cell(psa, 0, row);
            if (id->vt != VT_I4)
                break;
            VARIANT* result = Cell(psa, 1, row);
            const int p1 = Cell(psa, 2, row)->lVal;
            const int p2 = Cell(psa, 3, row)->lVal;
            if (kind == 2) {
                auto q = quotes.find(symbol);
                if (q == quotes.end())
                    continue;
                if (id->lVal == 100)
                    SetDouble(result, q->second.last);
                else if (id->lVal == 112)
                    SetText(result, q->second.name);
            } else {
                const std::string key =
                    std::to_string(id->lVal) + "|" + std::to_string(p1) + "|" + std::to_string(p2);
                historicKeys.push_back(key);
                auto h = history.find(symbol + ":" + key);
                if (h != history.end())
                    SetDouble(result, h->second);
            }
        }
        return S_OK;
    }

private:
    static HRESULT Transport(HRESULT hr, CEngineErrorInfo* pError) {
        if (pError) {
            pError->m_scode = hr;
            pError->m_strDescription = "no answer";
        }
        return hr;
    }
    static VARIANT* Cell(SAFEARRAY* psa, LONG c, LONG r) {
        LONG index[2] = {c, r};
        void* p = nullptr;
        SafeArrayPtrOfIndex(psa, index, &p);
        return static_cast<VARIANT*>(p);
    }
    static void SetDouble(VARIANT* v, double d) {
        VariantClear(v);
        v->vt = VT_R8;
        v->dblVal = d;
    }
    static void SetText(VARIANT* v, const std::string& s) {
        VariantClear(v);
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocString(s.c_str());
    }
};

// A locator that hands out FakeEngine links (the engine object stays the test's) and
// delivers notices through Notify on the calling thread.
class FakeLocator : public IEngineLocator {
public:
    explicit FakeLocator(FakeEngine* engine) : engine_(engine) {}

    class Link : public IEngineDispatch {
    public:
        explicit Link(FakeEngine* e) : e_(e) {}
        HRESULT CheckEngine(double& a, CEngineErrorInfo* p) override {
            return e_->CheckEngine(a, p);
        }
        HRESULT RegisterClient(const std::string& c, std::string& t, double& v, SHORT& r,
                               CEngineErrorInfo* p) override {
            return e_->RegisterClient(c, t, v, r, p);
        }
        HRESULT RequestData(SAFEARRAY** s, CEngineErrorInfo* p) override {
            return e_->RequestData(s, p);
        }

    private:
        FakeEngine* e_;
    };

    std::atomic<bool> present{true};
    // What Create gives when the engine is not present; CO_E_SERVER_EXEC_FAILURE stands for
    // a started program that never took its place, which EndStartedEngine ends.
    HRESULT createFailure = REGDB_E_CLASSNOTREG;
    // Create makes the engine present (it starts one).
    std::atomic<bool> createStarts{false};
    std::atomic<int> findCalls{0}, createCalls{0}, endCalls{0}, subscriptions{0};
    std::function<void(int)> onNotice;

    HRESULT Find(std::unique_ptr<IEngineDispatch>& p) override {
        ++findCalls;
        if (!present)
            return MK_E_UNAVAILABLE;
        p = std::make_unique<Link>(engine_);
        return S_OK;
    }
    HRESULT Create(std::unique_ptr<IEngineDispatch>& p) override {
        ++createCalls;
        if (!present && createStarts)
            present = true;
        if (!present)
            return createFailure;
        p = std::make_unique<Link>(engine_);
        return S_OK;
    }
    void EndStartedEngine() override { ++endCalls; }
    std::unique_ptr<CEngineNoticeSubscriber>
    SubscribeNotices(std::function<void(int)> callback) override {
        ++subscriptions;
        onNotice = std::move(callback);
        return std::make_unique<CEngineNoticeSubscriber>();
    }
    void Notify(int code) {
        if (onNotice)
            onNotice(code);
    }

private:
    FakeEngine* engine_;
};

// Installs a locator for one test and restores the bus afterwards.
struct ScopedLocator {
    explicit ScopedLocator(IEngineLocator* locator) { SetEngineLocator(locator); }
    ~ScopedLocator() { SetEngineLocator(nullptr); }
};

// Collects engine message boxes instead of showing them.
struct RecordedBoxes {
    std::mutex lock;
    std::vector<std::string> texts;
    RecordedBoxes() {
        testsupport::SetTestMessageBox([this](const std::string& text, const std::string&, DWORD) {
            std::lock_guard<std::mutex> guard(lock);
            texts.push_back(text);
        });
    }
    ~RecordedBoxes() { testsupport::SetTestMessageBox(nullptr); }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return texts.size();
    }
};

} // namespace testsupport
