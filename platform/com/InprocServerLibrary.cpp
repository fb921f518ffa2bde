#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/com/Activation.h"
#include "platform/com/detail/InprocServerLibrary.h"
#include "platform/text/CodePage.h"

namespace pennaro {

namespace {

using GetClassObjectEntry = HRESULT (*)(REFCLSID, REFIID, void**);
using RegisterEntry = HRESULT (*)();

// Libraries stay loaded for the life of the process: objects they made may
// outlive any count of them that could be trusted here.
void* LoadLibraryOnce(const std::string& path) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, void*>;
    std::lock_guard lock(mutex);
    auto it = loaded->find(path);
    if (it != loaded->end()) return it->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) loaded->emplace(path, handle);
    return handle;
}

std::string NativePath(const std::u16string& path) {
    std::string native = EncodeCodePage(path, kCodePageUtf8).value_or(std::string());
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace

namespace detail {

HRESULT FindLibraryEntry(const std::u16string& path, const char* entry, void** address) {
    *address = nullptr;
    void* library = LoadLibraryOnce(NativePath(path));
    if (library == nullptr) return CO_E_DLLNOTFOUND;
    *address = dlsym(library, entry);
    return *address == nullptr ? CO_E_ERRORINDLL : S_OK;
}

HRESULT GetClassObjectFromLibrary(const std::u16string& path, REFCLSID clsid, REFIID iid,
                                  void** object) {
    void* address = nullptr;
    const HRESULT hr = FindLibraryEntry(path, "DllGetClassObject", &address);
    if (FAILED(hr)) return hr;
    return reinterpret_cast<GetClassObjectEntry>(address)(clsid, iid, object);
}

}  // namespace detail

HRESULT RegisterServerLibrary(const std::string& path, bool unregister) {
    void* library = LoadLibraryOnce(path);
    if (library == nullptr) return CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<RegisterEntry>(
        dlsym(library, unregister ? "DllUnregisterServer" : "DllRegisterServer"));
    if (entry == nullptr) return CO_E_ERRORINDLL;
    return entry();
}

}  // namespace pennaro
