// A second process for the tests of storages on files:
//   hold PATH MODE        opens PATH with MODE (hex), prints the result code,
//                         keeps it open until stdin closes;
//   commit PATH WHEN TEXT opens PATH transacted, writes TEXT to stream
//                         "Data" and commits, killing itself just before or
//                         just after the rename when WHEN says so;
//   churn PATH            commits versions of "Data" one after another
//                         until killed (each version one repeated letter);
//   style-load PATH       loads a style object from PATH and prints its text.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"
#include "platform/com/storage/StorageTestHooks.h"
#include "platform/com/tests/StyleObject.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/text/StrictUtf8.h"

using namespace pennaro;

namespace {

std::u16string Wide(const std::string& text) {
    std::u16string wide;
    DecodeUtf8(text, wide);
    return wide;
}

void Print(HRESULT hr) {
    std::printf("0x%08x\n", static_cast<unsigned>(hr));
    std::fflush(stdout);
}

HRESULT WriteData(IStorage* storage, const std::string& text) {
    ComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(u"Data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    return stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
}

[[noreturn]] void Die(const std::string&) { raise(SIGKILL); std::abort(); }

int Hold(const std::string& path, DWORD mode) {
    ComPtr<IStorage> storage;
    const std::u16string name = Wide(path);
    Print(StgOpenStorage(name.c_str(), nullptr, mode, nullptr, 0, &storage));
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int Commit(const std::string& path, const std::string& when, const std::string& text) {
    if (when == "before") SetAtomicFileRenameTestHook(Die);
    if (when == "after") SetStorageCommitTestHook(Die);
    ComPtr<IStorage> storage;
    const std::u16string name = Wide(path);
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                nullptr, 0, &storage);
    if (SUCCEEDED(hr)) hr = WriteData(storage.Get(), text);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
    Print(hr);
    return SUCCEEDED(hr) ? 0 : 1;
}

int Churn(const std::string& path) {
    const std::u16string name = Wide(path);
    for (unsigned version = 0;; ++version) {
        ComPtr<IStorage> storage;
        HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                    nullptr, 0, &storage);
        // Sizes move across the mini-stream cutoff and across sector counts.
        const std::size_t size = 1000 + (version * 7919) % 40000;
        if (SUCCEEDED(hr)) hr = WriteData(storage.Get(), std::string(size, static_cast<char>('a' + version % 26)));
        if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
        if (FAILED(hr)) {
            Print(hr);
            return 1;
        }
        if (version == 0) Print(hr);
    }
}

int StyleLoad(const std::string& path) {
    const std::u16string name = Wide(path);
    ComPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
    ComPtr<testing::StyleObject> object;
    object.Attach(new testing::StyleObject);
    if (SUCCEEDED(hr)) hr = object->Load(storage.Get());
    if (FAILED(hr)) {
        Print(hr);
        return 1;
    }
    std::printf("%s\n", object->text.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 4) return Hold(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 16)));
    if (command == "commit" && argc == 5) return Commit(argv[2], argv[3], argv[4]);
    if (command == "churn" && argc == 3) return Churn(argv[2]);
    if (command == "style-load" && argc == 3) return StyleLoad(argv[2]);
    std::fprintf(stderr, "usage: storage_probe hold|commit|churn|style-load ...\n");
    return 2;
}
