// Any text through the J-to-E manager's import into a user dictionary of
// its preferences, over the recording fake of the translation library (so
// every add answers at once and nothing grows on disk): nothing may crash
// or hang, every refusal is an HRESULT, and no more entries are stored than
// the text holds Entry elements.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ProgramFolder.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/EntryImporter.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"

namespace {

using namespace pennaro;

constexpr char16_t kTarget[] = u"file:///FUZZ.MQUJE";

IDispatch* Manager() {
    static IDispatch* manager = [] {
        // What the engine writes at start-up stays in a folder of this run.
        static char home[] = "/tmp/pennaro-je-import-fuzz-XXXXXX";
        if (mkdtemp(home) == nullptr) std::abort();
        setenv("PENNARO_HOME", home, 1);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetEngineProgramFolderOverride(PENNARO_FUZZ_FAKE_PROGRAM_FOLDER);
        if (!je::EngineStartup().ok) std::abort();
        ComPtr<ITranslationPreferences2> made;
        if (FAILED(je::CreateDefaultPreferences(&made))) std::abort();
        ComPtr<IDispatch> preferences;
        made->QueryInterface(IidOf<IDispatch>(), preferences.AsOutVoid());
        PreferencesAccessor(preferences.Get()).PutDictionaryList({kTarget});
        IDispatch* created = nullptr;
        if (FAILED(je::browse::DictionaryBrowsingManager::Create(preferences.Get(), &created))) std::abort();
        return created;
    }();
    return manager;
}

std::size_t EntryElements(const std::u16string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(u"<Entry"); at != std::u16string::npos; at = text.find(u"<Entry", at + 1)) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    if (!DecodeUtf8(bytes, text)) text = ConvertCp932ToWideString(bytes.c_str());
    je::browse::MyImporter importer(Manager(), kTarget, nullptr, nullptr);
    try {
        importer.ImportText(text);
    } catch (long) {
        // A refused text or a refused put: an answer, not a fault.
    }
    if (importer.EntriesStored() > EntryElements(text)) std::abort();
    // The whole call as a client makes it: an answer, the lock let go.
    ComPtr<IDictionaryBrowsing_ExportImport> exchange;
    if (FAILED(Manager()->QueryInterface(IidOf<IDictionaryBrowsing_ExportImport>(), exchange.AsOutVoid())))
        std::abort();
    Bstr name(kTarget), given(text);
    exchange->Import(name.Get(), given.Get(), nullptr, nullptr);
    return 0;
}
