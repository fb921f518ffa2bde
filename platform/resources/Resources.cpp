/*
 * Keeps a process-wide catalogue of compiled resource tables, keyed by the load address of the
 * binary that holds them, and answers lookups from it. Registration objects add a table when
 * constructed and take it out when destroyed. The typed finders, the string loaders and
 * FindResource all end in Find, which searches one module's tables under the catalogue's lock.
 * What comes back is a pointer into a table, not a copy, and it is read after the lock is
 * released, so the table must outlive its use.
 */
#include "platform/resources/Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

// The tables of every loaded binary, by module.
struct Catalogue {
    std::mutex mutex;
    // Keyed by module handle value. One binary may register several tables, which are searched in
    // the order they were registered.
    std::map<std::uint64_t, std::vector<const ResourceTable*>> tables;
};

Catalogue& TheCatalogue() {
    static Catalogue* catalogue = new Catalogue;  // outlives the tables' static registrations
    return *catalogue;
}

// MAKELANGID gives 0x400 | 0x09 = 0x409 here, but Find compares primary languages, so only the
// 0x09 counts in a lookup.
thread_local LANGID threadLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);

// `a` carries its length while `b` ends at its NUL. The loop refuses a `b` that ends early, and
// the last line refuses one that goes on longer.
bool SameTextIgnoringCase(std::u16string_view a, const char16_t* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == u'\0' || ToWideUpper(a[i]) != ToWideUpper(b[i])) return false;
    }
    return b[i] == u'\0';
}

HMODULE Resolved(HMODULE module) { return module ? module : GetModuleHandle(nullptr); }

// Exact language first, then neutral; `neutralToo` false: exact only.
HRSRC Find(HMODULE module, const ResourceName& type, const ResourceName& name, LANGID language,
           bool neutralToo) {
    // The sublanguage is dropped: 0x2c0a, Spanish with sublanguage 0x0b, becomes 0x0a and so
    // matches any Spanish entry.
    const LANGID wanted = PRIMARYLANGID(language);
    HRSRC neutral = nullptr;
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    const auto found = c.tables.find(Resolved(module).Value());
    if (found != c.tables.end()) {
        for (const ResourceTable* table : found->second) {
            for (std::size_t i = 0; i < table->count; ++i) {
                const CompiledResource& r = table->entries[i];
                if (!type.Matches(r.type) || !name.Matches(r.name)) continue;
                // An exact match ends the search at once, even when a neutral entry was noted
                // before it. With LANG_NEUTRAL asked for, `wanted` is 0 and neutral entries match
                // here.
                if (PRIMARYLANGID(r.language) == wanted) return &r;
                // Only the first neutral entry is remembered, and the search goes on, since a
                // later entry or table may still have the exact language.
                if (neutralToo && r.language == LANG_NEUTRAL && neutral == nullptr) neutral = &r;
            }
        }
    }
    // The error is set on failure only; a successful lookup leaves the thread's last error as it
    // was.
    if (neutral == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return neutral;
}

template <typename T>
const T* FindObject(HINSTANCE module, const ResourceName& name, WORD type) {
    // FindResource takes the name before the type, Find the other way round. The cast below is
    // unchecked, so `type` must be one whose entries point to a T.
    HRSRC r = FindResource(module, name, ResourceName(static_cast<int>(type)));
    return r ? static_cast<const T*>(r->object) : nullptr;
}

}  // namespace

ResourceTableRegistration::ResourceTableRegistration(const ResourceTable* table) : table_(table) {
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    // The table's own address tells which binary it lies in, so a library's table is filed under
    // that library, whoever asks later.
    c.tables[ModuleHandleOfAddress(table).Value()].push_back(table);
}

ResourceTableRegistration::~ResourceTableRegistration() {
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    const auto found = c.tables.find(ModuleHandleOfAddress(table_).Value());
    if (found == c.tables.end()) return;
    std::erase(found->second, table_);
    if (found->second.empty()) c.tables.erase(found);
}

HMODULE ModuleHandleOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
        return HMODULE{};
    }
    // The load address serves as the handle, so any two addresses within one binary give equal
    // handles.
    return HMODULE{reinterpret_cast<std::uint64_t>(info.dli_fbase)};
}

HMODULE GetModuleHandle(const char16_t* name) {
    if (name != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return HMODULE{};
    }
    // The platform layer is linked into the program (never into a server
    // library), so its own code tells which binary the program is.
    return ModuleHandleOfAddress(reinterpret_cast<const void*>(&GetModuleHandle));
}

ResourceName::ResourceName(const char16_t* text)
    : ResourceName(text ? std::u16string_view(text) : std::u16string_view()) {}

ResourceName::ResourceName(std::u16string_view text) : isText_(true), text_(text) {
    // Two to six characters means '#' and one to five digits. Whatever returns early from here on
    // stays a string name.
    if (text.size() < 2 || text.size() > 6 || text[0] != u'#') return;
    unsigned value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return;
        value = value * 10 + (text[i] - u'0');
    }
    // Five digits can reach 99999, so "#70000" passes the loop but remains a string, while
    // "#65535" becomes a number.
    if (value > 0xffff) return;
    isText_ = false;
    number_ = static_cast<WORD>(value);
    text_.clear();
}

bool ResourceName::Matches(const ResourceKey& key) const {
    // Numbers and strings never match each other: the text "300" does not find the resource
    // numbered 300.
    if (!isText_) return key.text == nullptr && key.number == number_;
    return key.text != nullptr && SameTextIgnoringCase(text_, key.text);
}

LANGID GetThreadUILanguage() { return threadLanguage; }
LANGID SetThreadUILanguage(LANGID language) {
    threadLanguage = language;
    return language;
}

HRSRC FindResource(HMODULE module, const ResourceName& name, const ResourceName& type) {
    return Find(module, type, name, threadLanguage, true);
}

HRSRC FindResourceEx(HMODULE module, const ResourceName& type, const ResourceName& name,
                     LANGID language) {
    return Find(module, type, name, language, false);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) return {};
    // Every resource has an address of its own, also an empty one.
    const void* bytes = resource->bytes ? static_cast<const void*>(resource->bytes)
                                        : static_cast<const void*>(resource);
    return HGLOBAL{reinterpret_cast<std::uintptr_t>(bytes)};
}

// For a resource without bytes this is the address of its table entry, so a reader must go by
// SizeofResource, which reports the entry's size.
const void* LockResource(HGLOBAL data) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(data.Value())); }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<DWORD>(resource->size) : 0;
}

std::string_view ResourceBytes(HRSRC resource) {
    if (resource == nullptr || resource->bytes == nullptr) return {};
    return {reinterpret_cast<const char*>(resource->bytes), resource->size};
}

const StringTemplate* FindStringTemplate(HINSTANCE module, UINT id) {
    // ResourceName would keep just the low 16 bits, turning 0x10065 into 101, so larger ids are
    // refused before that. No error code is set here.
    if (id > 0xffff) return nullptr;
    return FindObject<StringTemplate>(module, ResourceName(static_cast<int>(id)), RT_STRING);
}

int LoadString(HINSTANCE module, UINT id, char16_t* buffer, int size) {
    if (buffer == nullptr || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const StringTemplate* s = FindStringTemplate(module, id);
    if (size == 0) {
        const char16_t* text = s ? s->text : nullptr;
        // `buffer` is really the address of the caller's pointer, so it needs room for a pointer,
        // not for text. A missing string stores null there.
        std::memcpy(static_cast<void*>(buffer), &text, sizeof text);
        return s ? static_cast<int>(s->length) : 0;
    }
    // One unit is kept for the NUL: size 4 copies at most 3. A missing string gives n = 0, which
    // leaves an empty string in the buffer.
    const std::size_t n = s ? std::min<std::size_t>(s->length, static_cast<std::size_t>(size) - 1) : 0;
    if (n > 0) std::copy_n(s->text, n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}

int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = '\0';
    const StringTemplate* s = FindStringTemplate(module, id);
    if (s == nullptr) return 0;
    // The text is converted whole before it is cut, because the limit counts code page 932 bytes,
    // not UTF-16 units.
    const std::string narrow = ConvertWideToCp932String(s->text);
    std::size_t n = 0;
    while (n < narrow.size()) {
        // Advances by whole characters. With size 4 there is room for 3 bytes: a first double-byte
        // character takes n to 2, a second would need 4, so the copy stops at 2.
        const bool doubleByte = IsDBCSLeadByte(static_cast<unsigned char>(narrow[n]));
        const std::size_t step = doubleByte && n + 1 < narrow.size() ? 2 : 1;
        if (n + step > static_cast<std::size_t>(size) - 1) break;
        n += step;
    }
    std::memcpy(buffer, narrow.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, const ResourceName& name) {
    return FindObject<DialogTemplate>(module, name, RT_DIALOG);
}
const MenuTemplate* FindMenuTemplate(HINSTANCE module, const ResourceName& name) {
    return FindObject<MenuTemplate>(module, name, RT_MENU);
}
const AcceleratorTemplate* FindAcceleratorTemplate(HINSTANCE module, const ResourceName& name) {
    return FindObject<AcceleratorTemplate>(module, name, RT_ACCELERATOR);
}
const ImageTemplate* FindImageTemplate(HINSTANCE module, const ResourceName& name, WORD type) {
    return FindObject<ImageTemplate>(module, name, type);
}
const ToolBarTemplate* FindToolBarTemplate(HINSTANCE module, const ResourceName& name) {
    return FindObject<ToolBarTemplate>(module, name, RT_TOOLBAR);
}
const VersionTemplate* FindVersionTemplate(HINSTANCE module) {
    return FindObject<VersionTemplate>(module, ResourceName(1), RT_VERSION);
}

}  // namespace pennaro
