#include "client/framework/styles/StyleStore.h"

#include <algorithm>
#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "platform/com/GlobalMemory.h"
#include "platform/com/Stream.h"

namespace pennaro {

namespace {

constexpr DWORD kValueNameChars = 260;

// An open subkey, closed when it goes.
class OpenKey {
  public:
    OpenKey(HKEY parent, const std::string& name, REGSAM access) {
        if (parent != nullptr &&
            RegOpenKeyExA(parent, name.c_str(), 0, access, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~OpenKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return key_; }
    void Take(HKEY key) { key_ = key; }

  private:
    HKEY key_ = nullptr;
};

// The style's stored bytes; false when the value is missing, not binary or
// empty.
bool ReadStyleBytes(HKEY key, const std::string& styleName, std::vector<BYTE>& bytes) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, styleName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size == 0) {
        return false;
    }
    bytes.resize(size);
    if (RegQueryValueExA(key, styleName.c_str(), nullptr, &type, bytes.data(), &size) !=
            ERROR_SUCCESS ||
        type != REG_BINARY) {
        return false;
    }
    bytes.resize(std::min<std::size_t>(size, bytes.size()));
    return true;
}

// Loads the bytes through the object's IPersistStream (a block of their
// size; none for an empty load).
void LoadFromBytes(IUnknown* preferences, const std::vector<BYTE>& bytes) {
    const HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (block == nullptr) return;
    if (!bytes.empty()) {
        void* data = GlobalLock(block);
        if (data == nullptr) {
            GlobalFree(block);
            return;
        }
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    ComPtr<IStream> stream;
    if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, &stream))) {
        ComPtr<IPersistStream> persist;
        if (SUCCEEDED(preferences->QueryInterface(IID_IPersistStream, persist.AsOutVoid()))) {
            persist->Load(stream.Get());
        }
    }
    stream.Reset();
    GlobalFree(block);
}

}  // namespace

std::vector<std::string> ListStoredStyles(HKEY parent, const std::string& engineName) {
    if (parent == nullptr) return {};
    std::vector<std::string> names;
    try {
        const OpenKey engine(parent, engineName, KEY_READ);
        if (engine.Get() != nullptr) {
            for (DWORD index = 0;; ++index) {
                char name[kValueNameChars] = {};
                DWORD size = kValueNameChars;
                if (RegEnumValueA(engine.Get(), index, name, &size, nullptr, nullptr, nullptr,
                                  nullptr) != ERROR_SUCCESS) {
                    break;
                }
                names.emplace_back(name, size);
            }
        }
        const auto unnamed = std::find(names.begin(), names.end(), kDefaultStyleName);
        if (unnamed != names.end()) names.erase(unnamed);
        names.insert(names.begin(), kDefaultStyleName);
        std::sort(names.begin(), names.end());
    } catch (const std::bad_alloc&) {
    }
    return names;
}

void LoadStoredStyle(IUnknown* preferences, HKEY parent, const std::string& engineName,
                     const std::string& styleName) {
    if (preferences == nullptr || parent == nullptr) return;
    try {
        const OpenKey engine(parent, engineName, KEY_READ);
        std::vector<BYTE> bytes;
        if (engine.Get() != nullptr && !ReadStyleBytes(engine.Get(), styleName, bytes)) return;
        LoadFromBytes(preferences, bytes);
    } catch (const std::bad_alloc&) {
    }
}

void StoreStyle(IUnknown* preferences, HKEY parent, const std::string& engineName,
                const std::string& styleName) {
    if (preferences == nullptr || parent == nullptr) return;
    ComPtr<IPersistStream> persist;
    HRESULT hr = preferences->QueryInterface(IID_IPersistStream, persist.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IStream> stream;
    hr = CreateStreamOnHGlobal(HGLOBAL(), TRUE, &stream);
    if (FAILED(hr)) throw static_cast<long>(hr);
    hr = persist->Save(stream.Get(), FALSE);
    if (FAILED(hr)) throw static_cast<long>(hr);
    HGLOBAL block = nullptr;
    hr = GetHGlobalFromStream(stream.Get(), &block);
    if (FAILED(hr)) throw static_cast<long>(hr);

    OpenKey engine(parent, engineName, KEY_ALL_ACCESS);
    if (engine.Get() == nullptr) {
        HKEY made = nullptr;
        if (RegCreateKeyExA(parent, engineName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &made, nullptr) != ERROR_SUCCESS) {
            return;
        }
        engine.Take(made);
    }
    const void* data = GlobalLock(block);
    if (data == nullptr) throw static_cast<long>(E_OUTOFMEMORY);
    RegSetValueExA(engine.Get(), styleName.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data),
                   static_cast<DWORD>(GlobalSize(block)));
    GlobalUnlock(block);
}

void DeleteStoredStyle(HKEY parent, const std::string& engineName, const std::string& styleName) {
    const OpenKey engine(parent, engineName, KEY_ALL_ACCESS);
    if (engine.Get() != nullptr) RegDeleteValueA(engine.Get(), styleName.c_str());
}

}  // namespace pennaro
