#include "platform/com/TypeLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/com/SimpleComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchInvoke.h"
#include "platform/com/TaskMemory.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

namespace pennaro {

namespace {

struct CompiledLibrary {
    const TypeLibraryDescription* description;
    std::string module;  // the binary carrying it, resolved
};

struct Catalogue {
    std::mutex mutex;
    std::vector<CompiledLibrary> libraries;
    std::set<const TypeLibraryDescription*> loaded;  // loaded from their registration
};

Catalogue& TheCatalogue() {
    static Catalogue* catalogue = new Catalogue;
    return *catalogue;
}

std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string NativePath(LPCOLESTR path) {
    std::string native = EncodeCodePage(std::u16string_view(path), kCodePageUtf8).value_or("");
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

std::u16string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string VersionText(WORD major, WORD minor) { return Hex(major) + u"." + Hex(minor); }

LONG SetText(const std::u16string& path, const char16_t* name, std::u16string_view value) {
    HKEY key;
    LONG error = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                 &key, nullptr);
    if (error != ERROR_SUCCESS) return error;
    const std::u16string text(value);
    error = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return error;
}

// A text value (null name: the default value); empty when absent.
std::u16string ReadText(const std::u16string& path, const char16_t* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char16_t buffer[512] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    const LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ) return {};
    return std::u16string(buffer, size / sizeof(char16_t)).c_str();
}

bool KeyExists(const std::u16string& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

DWORD SubkeyCount(const std::u16string& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD count = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return count;
}

std::vector<std::u16string> Subkeys(const std::u16string& path) {
    std::vector<std::u16string> names;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD size = 256;
        if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}

// Below a shared library's version key: one subkey per server registered with it.
constexpr char16_t kRegistrantsKey[] = u"Registrants";

std::u16string RegistrantsKey(REFGUID libid, WORD major, WORD minor) {
    return u"TypeLib\\" + GuidToText(libid) + u"\\" + VersionText(major, minor) + u"\\" + kRegistrantsKey;
}

constexpr IID kOurTypeLib = MakeGuid("{8B3C5D10-4E21-4F7A-9C3B-2D1E0F5A6B71}");

class TypeLibObject;

class TypeInfoObject final : public SimpleComObject<ITypeInfo> {
public:
    TypeInfoObject(const InterfaceDescription* face, const CoClassDescription* coclass,
                   const TypeLibraryDescription* library, UINT index)
        : face_(face), coclass_(coclass), library_(library), index_(index) {}


    HRESULT GetTypeAttr(TYPEATTR** attributes) override {
        if (attributes == nullptr) return E_INVALIDARG;
        auto* a = new (std::nothrow) TYPEATTR;
        if (a == nullptr) return E_OUTOFMEMORY;
        if (face_) {
            a->guid = *face_->iid;
            a->typekind = face_->kind;
            a->cFuncs = static_cast<WORD>(face_->memberCount);
            a->wTypeFlags = TYPEFLAG_FDISPATCHABLE | (face_->dual ? TYPEFLAG_FDUAL : 0);
        } else {
            a->guid = *coclass_->clsid;
            a->typekind = TKIND_COCLASS;
            a->cImplTypes = static_cast<WORD>(coclass_->interfaceCount);
        }
        if (library_) {
            a->lcid = library_->lcid;
            a->wMajorVerNum = library_->major;
            a->wMinorVerNum = library_->minor;
        }
        *attributes = a;
        return S_OK;
    }
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        if (face_ == nullptr) return TYPE_E_ELEMENTNOTFOUND;
        return DescriptionGetIDsOfNames(*face_, names, count, ids);
    }
    HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        if (face_ == nullptr || instance == nullptr) return E_INVALIDARG;
        return DescriptionInvoke(*face_, instance, member, flags, params, result, exception,
                                 argError);
    }
    HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* doc, DWORD* helpContext,
                             BSTR* helpFile) override {
        const char16_t* n = nullptr;
        const char16_t* h = nullptr;
        if (member == -1) {
            n = face_ ? face_->name : coclass_->name;
            h = face_ ? face_->help : coclass_->help;
        } else if (face_) {
            for (UINT i = 0; i < face_->memberCount; ++i) {
                if (face_->members[i].id == member) {
                    n = face_->members[i].name;
                    h = face_->members[i].help;
                    break;
                }
            }
        }
        if (n == nullptr) return TYPE_E_ELEMENTNOTFOUND;
        if (name) *name = SysAllocString(n);
        if (doc) *doc = SysAllocString(h ? h : u"");
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;

private:
    ~TypeInfoObject() = default;
    const InterfaceDescription* face_;
    const CoClassDescription* coclass_;
    const TypeLibraryDescription* library_;
    UINT index_;
};

class TypeLibObject final : public SimpleComObject<ITypeLib> {
public:
    explicit TypeLibObject(const TypeLibraryDescription* d) : d_(d) {}

    bool AlsoAnswers(REFIID iid) const override { return iid == kOurTypeLib; }

    UINT GetTypeInfoCount() override { return d_->interfaceCount + d_->coclassCount; }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
        if (info == nullptr) return E_INVALIDARG;
        *info = nullptr;
        if (index < d_->interfaceCount) {
            *info = new TypeInfoObject(d_->interfaces[index], nullptr, d_, index);
        } else if (index < GetTypeInfoCount()) {
            *info = new TypeInfoObject(nullptr, &d_->coclasses[index - d_->interfaceCount], d_,
                                       index);
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
        if (info == nullptr) return E_INVALIDARG;
        for (UINT i = 0; i < d_->interfaceCount; ++i) {
            if (*d_->interfaces[i]->iid == guid) return GetTypeInfo(i, info);
        }
        for (UINT i = 0; i < d_->coclassCount; ++i) {
            if (*d_->coclasses[i].clsid == guid) return GetTypeInfo(d_->interfaceCount + i, info);
        }
        *info = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(TLIBATTR** attributes) override {
        if (attributes == nullptr) return E_INVALIDARG;
        auto* a = new (std::nothrow) TLIBATTR;
        if (a == nullptr) return E_OUTOFMEMORY;
        a->guid = *d_->libid;
        a->lcid = d_->lcid;
        a->syskind = SYS_WIN64;
        a->wMajorVerNum = d_->major;
        a->wMinorVerNum = d_->minor;
        *attributes = a;
        return S_OK;
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* helpContext,
                             BSTR* helpFile) override {
        if (index == -1) {
            if (name) *name = SysAllocString(d_->name);
            if (doc) *doc = SysAllocString(d_->help);
            if (helpContext) *helpContext = 0;
            if (helpFile) *helpFile = nullptr;
            return S_OK;
        }
        ComPtr<ITypeInfo> info;
        HRESULT hr = GetTypeInfo(static_cast<UINT>(index), &info);
        if (FAILED(hr)) return hr;
        return info->GetDocumentation(-1, name, doc, helpContext, helpFile);
    }

    const TypeLibraryDescription* Description() const { return d_; }

private:
    ~TypeLibObject() = default;
    const TypeLibraryDescription* d_;
};

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** library, UINT* index) {
    if (library == nullptr) return E_INVALIDARG;
    *library = nullptr;
    if (library_ == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    *library = new TypeLibObject(library_);
    if (index) *index = index_;
    return S_OK;
}

const TypeLibraryDescription* FindCompiled(REFGUID libid, WORD major, WORD minor) {
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    for (const CompiledLibrary& entry : c.libraries) {
        const auto* d = entry.description;
        if (*d->libid == libid && d->major == major && d->minor >= minor) return d;
    }
    return nullptr;
}

}  // namespace

bool RegisterCompiledTypeLibrary(const TypeLibraryDescription& library, const void* anchor) {
    std::string module;
    Dl_info info{};
    if (dladdr(anchor, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
        module = Resolved(info.dli_fname);
    }
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    for (const CompiledLibrary& entry : c.libraries) {
        if (entry.description == &library && entry.module == module) return true;
    }
    c.libraries.push_back({&library, module});
    return true;
}

HRESULT TypeLibraryOf(const TypeLibraryDescription& description, ITypeLib** library) {
    if (library == nullptr) return E_INVALIDARG;
    *library = new (std::nothrow) TypeLibObject(&description);
    return *library ? S_OK : E_OUTOFMEMORY;
}

HRESULT TypeInfoOf(const InterfaceDescription& description, ITypeInfo** info) {
    if (info == nullptr) return E_INVALIDARG;
    UINT index = 0;
    if (const auto* lib = description.library) {
        for (UINT i = 0; i < lib->interfaceCount; ++i) {
            if (lib->interfaces[i] == &description) index = i;
        }
    }
    *info = new (std::nothrow) TypeInfoObject(&description, nullptr, description.library, index);
    return *info ? S_OK : E_OUTOFMEMORY;
}

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library) {
    if (file == nullptr || library == nullptr) return E_INVALIDARG;
    *library = nullptr;
    const std::string wanted = Resolved(NativePath(file));
    const TypeLibraryDescription* found = nullptr;
    {
        Catalogue& c = TheCatalogue();
        std::lock_guard lock(c.mutex);
        for (const CompiledLibrary& entry : c.libraries) {
            if (!entry.module.empty() && entry.module == wanted) {
                found = entry.description;
                break;
            }
        }
    }
    if (found == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return TypeLibraryOf(*found, library);
}

HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir) {
    if (library == nullptr || fullPath == nullptr) return E_INVALIDARG;
    ITypeLib* ours = nullptr;
    if (FAILED(library->QueryInterface(kOurTypeLib, reinterpret_cast<void**>(&ours)))) {
        return E_INVALIDARG;
    }
    const TypeLibraryDescription* d = static_cast<TypeLibObject*>(ours)->Description();
    ours->Release();
    const std::u16string libid = GuidToText(*d->libid);
    const std::u16string versionKey = u"TypeLib\\" + libid + u"\\" + VersionText(d->major, d->minor);
    LONG error = SetText(versionKey, nullptr, d->help[0] ? d->help : d->name);
    if (error == ERROR_SUCCESS) error = SetText(versionKey + u"\\" + Hex(d->lcid) + u"\\win64", nullptr, fullPath);
    if (error == ERROR_SUCCESS) error = SetText(versionKey + u"\\FLAGS", nullptr, u"0");
    if (error == ERROR_SUCCESS) error = SetText(versionKey + u"\\HELPDIR", nullptr, helpDir ? helpDir : u"");
    for (UINT i = 0; error == ERROR_SUCCESS && i < d->interfaceCount; ++i) {
        const InterfaceDescription* face = d->interfaces[i];
        // An interface of another library is that library's to register.
        if (face->library != nullptr && face->library != d) continue;
        const std::u16string key = u"Interface\\" + GuidToText(*face->iid);
        // An interface that another registered library already describes
        // (the callback interfaces every library lists) stays that library's.
        const std::u16string owner = ReadText(key + u"\\TypeLib", nullptr);
        if (!owner.empty() && owner != libid && KeyExists(u"TypeLib\\" + owner)) continue;
        error = SetText(key, nullptr, face->name);
        if (error == ERROR_SUCCESS) error = SetText(key + u"\\TypeLib", nullptr, libid);
        if (error == ERROR_SUCCESS) {
            error = SetText(key + u"\\TypeLib", u"Version", VersionText(d->major, d->minor));
        }
    }
    return error == ERROR_SUCCESS ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND) {
    const std::u16string libKey = u"TypeLib\\" + GuidToText(libid);
    const std::u16string versionKey = libKey + u"\\" + VersionText(major, minor);
    const std::u16string localeKey = versionKey + u"\\" + Hex(lcid);
    if (!KeyExists(localeKey)) return TYPE_E_REGISTRYACCESS;
    if (RegDeleteTreeW(HKEY_CLASSES_ROOT, localeKey.c_str()) != ERROR_SUCCESS) {
        return TYPE_E_REGISTRYACCESS;
    }
    // The version goes once no locale is left in it; the library once no version is.
    bool localesLeft = false;
    for (const std::u16string& name : Subkeys(versionKey)) {
        if (name != u"FLAGS" && name != u"HELPDIR" && name != kRegistrantsKey) localesLeft = true;
    }
    if (!localesLeft) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, versionKey.c_str());
        // The interfaces this library described, those it owns: another
        // library's registration of a shared interface stays.
        if (const TypeLibraryDescription* d = FindCompiled(libid, major, minor)) {
            const std::u16string ours = GuidToText(libid);
            for (UINT i = 0; i < d->interfaceCount; ++i) {
                const std::u16string key = u"Interface\\" + GuidToText(*d->interfaces[i]->iid);
                const std::u16string owner = ReadText(key + u"\\TypeLib", nullptr);
                if (!owner.empty() && owner != ours) continue;
                RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
            }
        }
    }
    if (SubkeyCount(libKey) == 0) RegDeleteTreeW(HKEY_CLASSES_ROOT, libKey.c_str());
    return S_OK;
}

HRESULT RegisterSharedTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR registrant) {
    HRESULT hr = RegisterTypeLib(library, fullPath, nullptr);
    if (FAILED(hr) || registrant == nullptr) return hr;
    ITypeLib* ours = nullptr;
    library->QueryInterface(kOurTypeLib, reinterpret_cast<void**>(&ours));
    const TypeLibraryDescription* d = static_cast<TypeLibObject*>(ours)->Description();
    ours->Release();
    const std::u16string key = RegistrantsKey(*d->libid, d->major, d->minor) + u"\\" + registrant;
    return SetText(key, nullptr, fullPath) == ERROR_SUCCESS ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterSharedTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind,
                                LPCOLESTR registrant) {
    if (registrant == nullptr) return E_INVALIDARG;
    const std::u16string registrants = RegistrantsKey(libid, major, minor);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (registrants + u"\\" + registrant).c_str());
    if (SubkeyCount(registrants) != 0) return S_FALSE;
    RegDeleteTreeW(HKEY_CLASSES_ROOT, registrants.c_str());
    return UnRegisterTypeLib(libid, major, minor, lcid, syskind);
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library) {
    if (library == nullptr) return E_INVALIDARG;
    *library = nullptr;
    const std::u16string libKey = u"TypeLib\\" + GuidToText(libid);
    // The registered version with this major number and the highest minor
    // number not below the one asked for.
    int bestMinor = -1;
    std::u16string bestVersion;
    for (const std::u16string& version : Subkeys(libKey)) {
        unsigned ma = 0, mi = 0;
        const std::string narrow(version.begin(), version.end());
        if (std::sscanf(narrow.c_str(), "%x.%x", &ma, &mi) != 2 || ma != major || mi < minor) continue;
        if (static_cast<int>(mi) > bestMinor) {
            bestMinor = static_cast<int>(mi);
            bestVersion = version;
        }
    }
    if (bestMinor < 0) return TYPE_E_LIBNOTREGISTERED;
    const std::u16string versionKey = libKey + u"\\" + bestVersion;
    const LCID candidates[] = {lcid, static_cast<LCID>(lcid & 0x3FF), 0};
    bool registered = false;
    for (LCID candidate : candidates) {
        if (KeyExists(versionKey + u"\\" + Hex(candidate) + u"\\win64")) {
            registered = true;
            break;
        }
    }
    if (!registered) return TYPE_E_LIBNOTREGISTERED;
    const TypeLibraryDescription* d = FindCompiled(libid, major, static_cast<WORD>(bestMinor));
    if (d == nullptr) d = FindCompiled(libid, major, minor);
    if (d == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return TypeLibraryOf(*d, library);
}

HRESULT EnsureTypeLibraryLoaded(const TypeLibraryDescription* library) {
    if (library == nullptr) return S_OK;
    Catalogue& c = TheCatalogue();
    {
        std::lock_guard lock(c.mutex);
        if (c.loaded.count(library)) return S_OK;
    }
    ComPtr<ITypeLib> loaded;
    const HRESULT hr =
        LoadRegTypeLib(*library->libid, library->major, library->minor, library->lcid, &loaded);
    if (FAILED(hr)) return hr;
    std::lock_guard lock(c.mutex);
    c.loaded.insert(library);
    return S_OK;
}

}  // namespace pennaro
