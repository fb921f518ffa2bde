// Any text through the importer of the exchange text into a fresh user
// dictionary in a folder of the process's own: nothing may crash or hang,
// and every fault is reported or answered as an HRESULT.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/ManagerImporter.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"

namespace {

using namespace pennaro;

char folder[] = "/tmp/pennaro-import-fuzz-XXXXXX";

const std::string& Target() {
    static const std::string path = [] {
        if (::mkdtemp(folder) == nullptr) std::abort();
        std::atexit([] {
            const std::string base(folder);
            ::unlink((base + "/fuzz.MQUEJ").c_str());
            ::unlink((base + "/fuzz.MQUEJ.lock").c_str());
            ::rmdir(folder);
        });
        return std::string(folder) + "/fuzz.MQUEJ";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    if (!DecodeUtf8(bytes, text)) text = ConvertCp932ToWideString(bytes.c_str());
    ::unlink(Target().c_str());
    ComPtr<IDispatch> manager;
    if (FAILED(browse::DictionaryBrowsingManager::Create(nullptr, &manager))) std::abort();
    IDispatch* raw = nullptr;
    try {
        OpenEJUserDictionaryFile(&raw, ConvertNarrowToWideAnsi(Target()), 0);
    } catch (...) {
        std::abort();
    }
    ComPtr<IDispatch> object;
    object.Attach(raw);
    ComPtr<IUDFile> file;
    if (FAILED(object->QueryInterface(IID_IUDFile, file.AsOutVoid()))) std::abort();
    browse::MyImporter importer(manager.Get(), file, u"file:///fuzz.MQUEJ", nullptr, nullptr);
    try {
        importer.ImportText(text);
    } catch (long) {
        // A refused text or a refused put: an answer, not a fault.
    }
    importer.CommitBatch();
    LONG count = -1;
    file->EntryCount(&count);
    if (count < 0 || static_cast<std::size_t>(count) > importer.EntriesCommitted()) std::abort();
    return 0;
}
