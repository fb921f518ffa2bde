// The import of the crash tests, as a process of its own:
//   entry_import_crash_child <program folder> <xml file> <point> <index> [seed]
// imports the text into "target.MQUEJ" of the user data folder (PENNARO_HOME)
// and kills itself with SIGKILL where the hook says: point "between" before
// entry <index>, "inside" within the commit of batch <index> before its
// rename, "after" after that commit, "random" at a moment drawn from <seed>
// (between entries, or inside or after a commit), "none" never. It writes
// "done <hr>" when it lives to the end.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/ManagerImporter.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/text/StrictUtf8.h"

using namespace pennaro;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <program folder> <xml file> <point> <index> [seed]\n", argv[0]);
        return 2;
    }
    SetProgramFolderOverride(argv[1]);
    std::ifstream file(argv[2], std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::u16string text;
    if (!DecodeUtf8(bytes.str(), text)) return 2;
    const std::string point = argv[3];
    const std::size_t index = std::stoul(argv[4]);
    std::mt19937 random(argc > 5 ? static_cast<unsigned>(std::stoul(argv[5])) : 1u);
    const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(0, 10000)(random);
    std::size_t calls = 0;
    browse::SetImportTestHook([&](browse::ImportPoint at, std::size_t n) {
        bool kill = false;
        if (point == "between") kill = at == browse::ImportPoint::kBetweenEntries && n == index;
        if (point == "inside") kill = at == browse::ImportPoint::kInsideCommit && n == index;
        if (point == "after") kill = at == browse::ImportPoint::kAfterCommit && n == index;
        if (point == "random") kill = ++calls >= killAfter;
        if (kill) ::raise(SIGKILL);
        return false;
    });
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HRESULT hr = E_FAIL;
    {
        CComObject<TranslationPreferences>* made = nullptr;
        CComObject<TranslationPreferences>::CreateInstance(&made);
        ComPtr<IDispatch> preferences(static_cast<ITranslationPreferences2*>(made));
        PreferencesAccessor(preferences.Get()).PutDictionaryList({u"file:///target.MQUEJ"});
        ComPtr<IDispatch> manager;
        browse::DictionaryBrowsingManager::Create(preferences.Get(), &manager);
        ComPtr<IDictionaryBrowsing_ExportImport> exchange;
        manager->QueryInterface(IID_IDictionaryBrowsing_ExportImport, exchange.AsOutVoid());
        hr = exchange->Import(Bstr(u"file:///target.MQUEJ").Get(), Bstr(std::u16string_view(text)).Get(), nullptr,
                              nullptr);
    }
    CoUninitialize();
    std::printf("done %08x\n", static_cast<unsigned>(hr));
    return 0;
}
