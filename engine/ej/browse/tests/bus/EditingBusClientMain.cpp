// A client process of the editing bus tests: a browsing manager over
// preferences that list one user dictionary, "file:///<name>" of the path
// given as the only argument. It says "ready" (or "failed <hr>"), then
// takes one command a line:
//   watch                  adds a watcher; each change is written
//                          "event <dictionary> <old form> <new form>" (- for none)
//   create                 CreateNewUserDictionary of the path; "created <hr>"
//   add WORD TRANSLATION   a noun added; "added <hr>"
//   replace WORD OLD NEW   its translation changed; "replaced <hr>"
//   delete WORD TRANSLATION  "deleted <hr>"
//   addmany PREFIX N       N nouns PREFIX0.. added one call each; "added <i> <hr>"
//                          after each call, "stopped" at the first failure
// It ends when its standard input closes.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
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

std::u16string Wide(const std::string& text) {
    std::u16string out;
    DecodeUtf8(text, out);
    return out;
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hr));
    return text;
}

// The singular of an entry object, or "-" for none.
std::string SingularOf(IDispatch* entry) {
    if (entry == nullptr) return "-";
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    if (FAILED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid()))) return "?";
    Bstr text;
    user->get_SourceInflection(Bstr(u"Singular").Get(), &text);
    return Narrow(text.View());
}

class Watcher : public CComObjectRootEx<CComMultiThreadModel>, public IDispatchImpl<Watcher, IDictionaryChangeWatcher> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Watcher, IDictionaryChangeWatcher>(),
                                                 InterfaceEntryOf<Watcher, IDispatch, IDictionaryChangeWatcher>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT DictionaryChangeEvent(BSTR name, IDispatch* oldEntry, IDispatch* newEntry) override {
        Say("event " + Narrow(BstrView(name)) + " " + SingularOf(oldEntry) + " " + SingularOf(newEntry));
        return S_OK;
    }
};

// A new noun entry of the manager.
ComPtr<IDispatch> Noun(const BrowsingClient& client, const std::u16string& word, const std::u16string& translation) {
    ComPtr<IDispatch> entry;
    auto editing = client.Face<IDictionaryBrowsing_UDEditing>();
    if (!editing || FAILED(editing->NewEntry(&entry))) return nullptr;
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid());
    user->put_SourcePartOfSpeech(Bstr(u"Noun").Get());
    user->put_TranslationPartOfSpeech(Bstr(u"Noun").Get());
    user->put_SourceInflection(Bstr(u"Singular").Get(), Bstr(word).Get());
    user->put_TranslationInflection(Bstr(u"Noun Base Form").Get(), Bstr(translation).Get());
    return entry;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::u16string path = Wide(argv[1]);
    const std::u16string location = u"file:///" + path.substr(path.find_last_of(u'/') + 1);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        BrowsingClient client;
        client.Connect({location});
        Say(FAILED(client.failure) ? "failed " + Hex(client.failure) : std::string("ready"));
        CComObject<Watcher>* made = nullptr;
        CComObject<Watcher>::CreateInstance(&made);
        ComPtr<CComObject<Watcher>> watcher(made);
        auto editing = client.Face<IDictionaryBrowsing_UDEditing>();
        const Bstr name(location);
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string command, a, b, c;
            words >> command >> a >> b >> c;
            if (command == "watch") {
                auto watching = client.Face<IDictionaryBrowsing_DictionaryWatcher>();
                Say("watching " + Hex(watching ? watching->AddDictionaryWatcher(
                                                     static_cast<IDictionaryChangeWatcher*>(made))
                                               : E_NOINTERFACE));
            } else if (command == "create") {
                Say("created " + Hex(editing ? editing->CreateNewUserDictionary(Bstr(path).Get()) : E_NOINTERFACE));
            } else if (command == "add") {
                Say("added " + Hex(editing->UpdateEntry(name.Get(), nullptr, Noun(client, Wide(a), Wide(b)).Get(), nullptr)));
            } else if (command == "replace") {
                Say("replaced " + Hex(editing->UpdateEntry(name.Get(), Noun(client, Wide(a), Wide(b)).Get(),
                                                           Noun(client, Wide(a), Wide(c)).Get(), nullptr)));
            } else if (command == "delete") {
                Say("deleted " + Hex(editing->UpdateEntry(name.Get(), Noun(client, Wide(a), Wide(b)).Get(), nullptr, nullptr)));
            } else if (command == "addmany") {
                const int count = std::stoi(b);
                for (int i = 0; i < count; ++i) {
                    const HRESULT hr = editing->UpdateEntry(
                        name.Get(), nullptr, Noun(client, Wide(a + std::to_string(i)), u"語").Get(), nullptr);
                    Say("added " + std::to_string(i) + " " + Hex(hr));
                    if (FAILED(hr)) {
                        Say("stopped");
                        break;
                    }
                }
            }
        }
    }
    CoUninitialize();
    return 0;
}
