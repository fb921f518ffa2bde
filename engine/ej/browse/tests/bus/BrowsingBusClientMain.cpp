// A client process of the browsing bus test. It connects at once and says
// "ready" (or "failed <hr>"), then takes one command a line:
//   watch            adds a watcher; each change is written "event <name>"
//   reset <name>     ResetAllWeights of the dictionary; "reset <hr>"
//   stall <text>     a StartsWith lookup whose callback never returns from
//                    its first result; "stalled" once it is in it
//   release          lets the manager go; "released"
// It ends when its standard input closes.
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "engine/ej/browse/tests/bus/BrowsingBusClient.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/text/StrictUtf8.h"

namespace {

using namespace pennaro;
using namespace pennaro::browse::bus;

std::mutex outputLock;

void Say(const std::string& line) {
    std::lock_guard guard(outputLock);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

class Watcher : public CComObjectRootEx<CComMultiThreadModel>, public IDispatchImpl<Watcher, IDictionaryChangeWatcher> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Watcher, IDictionaryChangeWatcher>(),
                                                 InterfaceEntryOf<Watcher, IDispatch, IDictionaryChangeWatcher>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT DictionaryChangeEvent(BSTR name, IDispatch*, IDispatch*) override {
        Say("event " + Narrow(BstrView(name)));
        return S_OK;
    }
};

class StallingCallback : public CComObjectRootEx<CComMultiThreadModel>,
                         public IDispatchImpl<StallingCallback, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = StallingCallback;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT LookupResult(IDispatch*) override {
        Say("stalled");
        std::unique_lock guard(lock_);
        forever_.wait(guard, [] { return false; });  // until the process is killed
        return S_OK;
    }

  private:
    std::mutex lock_;
    std::condition_variable forever_;
};

template <typename T>
ComPtr<T> Make() {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    return ComPtr<T>(made);
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        BrowsingClient client;
        client.Connect();
        if (FAILED(client.failure)) {
            Say("failed " + std::to_string(static_cast<unsigned>(client.failure)));
        } else {
            Say("ready");
        }
        ComPtr<Watcher> watcher = Make<Watcher>();
        ComPtr<StallingCallback> staller = Make<StallingCallback>();
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "watch") {
                auto watching = client.Face<IDictionaryBrowsing_DictionaryWatcher>();
                const HRESULT hr = watching ? watching->AddDictionaryWatcher(
                                                  static_cast<IDictionaryChangeWatcher*>(watcher.Get()))
                                            : E_NOINTERFACE;
                Say("watching " + std::to_string(static_cast<unsigned>(hr)));
            } else if (line.rfind("reset ", 0) == 0) {
                std::u16string name;
                DecodeUtf8(line.substr(6), name);
                auto learning = client.Face<IDictionaryBrowsing_Learning>();
                const HRESULT hr = learning ? learning->ResetAllWeights(Bstr(name).Get()) : E_NOINTERFACE;
                Say("reset " + std::to_string(static_cast<unsigned>(hr)));
            } else if (line.rfind("stall ", 0) == 0) {
                std::u16string text;
                DecodeUtf8(line.substr(6), text);
                client.Lookup(text, u"StartsWith",
                              static_cast<IDictionaryBrowsingLookupResultCallback*>(staller.Get()));
            } else if (line == "release") {
                client.manager.Reset();
                client.preferences.Reset();
                client.engine.Reset();
                Say("released");
            }
        }
    }
    CoUninitialize();
    return 0;
}
