/*
 * Carries out the wide registry calls on the key trees of the hive files. A call takes the store's
 * lock, turns the handle into a hive, a path and an access mask, and looks the path up again in
 * the hive's current tree, so a handle holds no pointer into that tree. Reads go through ReadKey
 * and the hand-out helpers. Changes go through Writer, which runs a callback on the tree, collects
 * the notifications that fall due and fires them after unlocking. RegNotifyChangeKeyValue arms
 * those notifications under the handle's number, and RegCloseKey disarms and fires them.
 */
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryDataHandOut.h"
#include "platform/registry/RegistryStore.h"
#include "platform/sync/Event.h"

namespace pennaro {
namespace {

using registry::HiveFile;
using registry::HiveRoot;
using registry::RegistryKey;
using registry::RegistryStore;
using registry::RegistryValue;
using Path = std::vector<std::u16string>;

// A handle remembers where its key is, not the key object. Once the key is deleted the lookup
// fails and calls give ERROR_KEY_DELETED; a key created again at the same path is reached by the
// old handle.
struct OpenedKey {
    std::shared_ptr<HiveFile> hive;
    Path path;
    // Already expanded by EffectiveAccess, so later checks can test the specific KEY_ bits
    // directly.
    REGSAM access = 0;
};

// Open key handles: numbered from 1, below the predefined keys' values.
struct KeyTable {
    std::unordered_map<std::uint64_t, OpenedKey> keys;
    // Only counts up, so the number of a closed handle is not given to a later key and stays
    // invalid.
    std::uint64_t next = 1;
};

KeyTable& Keys() {
    // Allocated once and not freed, so the table still exists for calls made while static objects
    // are being destroyed.
    static auto* table = new KeyTable();  // guarded by the store's lock
    return *table;
}

// Turns the generic rights into specific ones, because the access checks compare specific bits.
// GENERIC_READ (0x80000000) becomes 0x80020019, which holds KEY_QUERY_VALUE,
// KEY_ENUMERATE_SUB_KEYS and KEY_NOTIFY.
REGSAM EffectiveAccess(REGSAM access) {
    if (access & (MAXIMUM_ALLOWED | GENERIC_ALL)) return KEY_ALL_ACCESS;
    if (access & GENERIC_READ) access |= KEY_READ;
    if (access & GENERIC_WRITE) access |= KEY_WRITE;
    return access;
}

const Path kClassesPath = {u"Software", u"Classes"};

// The hive's root, with the keys every hive has made when missing.
OpenedKey Predefined(std::shared_ptr<HiveFile> hive, const Path& standard, Path path) {
    // Looks before modifying, so the hive is written here only when a standard key is missing. The
    // walk starts at the root because a parent must exist before its subkey can be made in it.
    if (!hive->Current().Find(standard)) {
        hive->Modify([&](RegistryKey& root) {
            RegistryKey* key = &root;
            for (const auto& step : standard) key = &key->CreateSubkey(step);
            return true;
        });
    }
    // Predefined keys carry full access, so the access checks let them through.
    return OpenedKey{std::move(hive), std::move(path), KEY_ALL_ACCESS};
}

// Finds what a handle names. Caller holds the store's lock.
std::optional<OpenedKey> Resolve(HKEY key) {
    RegistryStore& store = RegistryStore::Instance();
    if (key == HKEY_CURRENT_USER)
        return Predefined(store.Hive(HiveRoot::CurrentUser), {u"Software"}, {});
    if (key == HKEY_LOCAL_MACHINE)
        return Predefined(store.Hive(HiveRoot::LocalMachine), {u"Software"}, {});
    // This is the machine's hive with a path that is not empty. A key x opened here gets the path
    // Software, Classes, x, the same as when it is opened through HKEY_LOCAL_MACHINE.
    if (key == HKEY_CLASSES_ROOT)
        return Predefined(store.Hive(HiveRoot::LocalMachine), kClassesPath, kClassesPath);
    auto it = Keys().keys.find(key.Value());
    if (it == Keys().keys.end()) return std::nullopt;
    // Returns a copy, so the caller's path and hive do not depend on the table entry staying
    // there.
    return it->second;
}

// Accepts the empty name, which is how a key's default value is stored.
bool StorableName(std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x20) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate counts only together with the low one after it: D83D DE00 passes,
            // D83D at the end of the name does not.
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            // Skips the low half, which the next round would otherwise reject as unpaired.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Splits a subkey path. A trailing backslash is ignored; a leading one or
// an empty step is a bad path.
LONG SplitPath(const char16_t* subKey, Path& steps) {
    // No steps with ERROR_SUCCESS means the key itself. `A\B\` gives A and B; `A\\B` fails at the
    // empty step in the middle, and a lone backslash fails because nothing is left once it is
    // taken off. After an error `steps` may hold the part already split.
    steps.clear();
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    std::u16string_view rest(subKey);
    if (rest.back() == u'\\') rest.remove_suffix(1);
    while (true) {
        const size_t end = rest.find(u'\\');
        std::u16string_view step = rest.substr(0, end);
        if (step.empty()) return ERROR_BAD_PATHNAME;
        if (!StorableName(step)) return ERROR_INVALID_PARAMETER;
        steps.emplace_back(step);
        // Without another backslash, substr took the whole rest, so this was the last step.
        if (end == std::u16string_view::npos) return ERROR_SUCCESS;
        rest.remove_prefix(end + 1);
    }
}

Path Joined(const Path& base, const Path& steps) {
    Path full = base;
    full.insert(full.end(), steps.begin(), steps.end());
    return full;
}

// Caller holds the store's lock, which guards both the counter and the map. The entry lives until
// RegCloseKey erases it.
HKEY AddHandle(OpenedKey opened) {
    KeyTable& table = Keys();
    const std::uint64_t value = table.next++;
    table.keys.emplace(value, std::move(opened));
    return HKEY{value};
}

// Runs `change` on the handle's key under the hive's writers' lock and fires
// the notifications it causes once the store's lock is released.
class Writer {
public:
    explicit Writer(HKEY key) : guard_(RegistryStore::Instance().Lock()), opened_(Resolve(key)) {}
    ~Writer() {
        // Members are destroyed only after this body, so without the explicit unlock the signals
        // would run under the store's lock, and a thread they wake would be held up in its next
        // registry call.
        if (guard_.owns_lock()) guard_.unlock();
        RegistryStore::Fire(due_);
    }

    // Callers must test this for an empty result first: Apply and ApplyToRoot dereference it
    // unchecked.
    const std::optional<OpenedKey>& Opened() const { return opened_; }

    // `change` gets the hive's root and returns an error code; the hive is
    // written when it returns ERROR_SUCCESS with `changed` set.
    template <typename Change>
    LONG ApplyToRoot(Change change) {
        LONG result = ERROR_SUCCESS;
        // The callback's error code leaves through `result`, while its return value tells Modify
        // whether to write. An error, or success with nothing changed, asks for no write.
        const bool written = opened_->hive->Modify([&](RegistryKey& root) {
            bool changed = false;
            result = change(root, changed);
            return result == ERROR_SUCCESS && changed;
        });
        // A failure reported by Modify replaces whatever the callback returned.
        if (!written) result = ERROR_CANTWRITE;
        // Collected while the lock is still held and fired later by the destructor.
        due_ = RegistryStore::Instance().DueSignals(*opened_->hive);
        return result;
    }

    // The same on the handle's own key.
    template <typename Change>
    LONG Apply(Change change) {
        return ApplyToRoot([&](RegistryKey& root, bool& changed) -> LONG {
            // The path is looked up in the very tree being changed, not through a pointer found
            // earlier. If the key is gone, `changed` stays false and nothing is written.
            RegistryKey* key = root.Find(opened_->path);
            if (!key) return ERROR_KEY_DELETED;
            return change(*key, changed);
        });
    }

private:
    // Declared before `opened_` because members are initialised in this order: the lock must be
    // held before Resolve reads the handle table.
    std::unique_lock<std::mutex> guard_;
    std::optional<OpenedKey> opened_;
    std::vector<RegistryStore::Signal> due_;
};

// A read of the handle's key: its latest version, or null (and the error).
const RegistryKey* ReadKey(const std::optional<OpenedKey>& opened, REGSAM needed, LONG& error) {
    // The pointer returned leads into the hive's tree, so callers keep the store's lock until they
    // have finished with it.
    if (!opened) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    // All the needed bits must be there, not just one of them.
    if ((opened->access & needed) != needed) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    const RegistryKey* key = opened->hive->Current().Find(opened->path);
    error = key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return key;
}

// The bytes a query hands out: string data always ends with a terminator.
std::vector<BYTE> QueriedBytes(const RegistryValue& value) {
    // Works on a copy; the stored bytes stay as set. An odd length is first filled up to a whole
    // UTF-16 unit: 61 00 62 becomes 61 00 62 00, then gets its terminator, six bytes in all. An
    // empty string value reads as two zero bytes.
    std::vector<BYTE> bytes = value.data;
    if (IsStringType(value.type)) {
        if (bytes.size() % 2 != 0) bytes.push_back(0);
        if (bytes.size() < 2 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0)
            bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

// The room must include the terminator, the size given back does not: "abc" needs 4 and reports 3.
// When the name does not fit, both buffer and size are left untouched.
LONG HandOutName(std::u16string_view name, char16_t* buffer, DWORD* size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *size) return ERROR_MORE_DATA;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, const char16_t* subKey, REGSAM access, PHKEY result,
                  DWORD* disposition, bool create) {
    // The result is cleared before the other checks, so a call that fails later leaves a null
    // handle. `key` was passed by value, so `result` may point at the caller's own key variable.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Path steps;
    if (LONG bad = SplitPath(subKey, steps); bad != ERROR_SUCCESS) return bad;
    // Used for a plain open too, since it takes the lock and resolves the handle; without a change
    // it has no signals to fire.
    Writer writer(key);
    const auto& opened = writer.Opened();
    if (!opened) return ERROR_INVALID_HANDLE;
    const Path full = Joined(opened->path, steps);
    const RegistryKey& root = opened->hive->Current();
    // Checked before the full path, so that a deleted base key is told apart from a missing
    // subkey.
    if (!root.Find(opened->path)) return ERROR_KEY_DELETED;
    bool created = false;
    if (!root.Find(full)) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        // The right to create is asked for only when something is missing; opening an existing key
        // through the create call does not need it.
        if (!(opened->access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        // Makes the missing steps from the top down. With A present, creating `A\B` makes just B,
        // yet `changed` is set and the key is reported as new. If the steps all exist by the time
        // this runs, nothing is written and the key counts as opened.
        LONG error = writer.Apply([&](RegistryKey& base, bool& changed) -> LONG {
            RegistryKey* at = &base;
            for (const auto& step : steps) {
                bool made = false;
                at = &at->CreateSubkey(step, &made);
                changed = changed || made;
            }
            created = changed;
            return ERROR_SUCCESS;
        });
        if (error != ERROR_SUCCESS) return error;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = AddHandle(OpenedKey{opened->hive, full, EffectiveAccess(access)});
    return ERROR_SUCCESS;
}

}  // namespace

// The options are ignored.
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, PHKEY result) {
    return OpenOrCreate(key, subKey, access, result, nullptr, false);
}

// The reserved value, class, options and security are ignored. A null subkey is refused here,
// while an empty one opens the key itself.
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, const char16_t*, DWORD,
                     REGSAM access, const void*, PHKEY result, DWORD* disposition) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    return OpenOrCreate(key, subKey, access, result, disposition, true);
}

LONG RegCloseKey(HKEY key) {
    std::vector<RegistryStore::Signal> closing;
    {
        RegistryStore& store = RegistryStore::Instance();
        auto guard = store.Lock();
        // Predefined keys have no table entry to erase, so closing them succeeds and changes
        // nothing.
        if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
            return ERROR_SUCCESS;
        if (Keys().keys.erase(key.Value()) == 0) return ERROR_INVALID_HANDLE;
        // Done in the same locked stretch as the erase, so no other thread can arm a notification
        // on the number in between.
        closing = store.Disarm(key.Value());
    }
    // Outside the block, hence without the store's lock. This also wakes a thread that is waiting
    // in a synchronous RegNotifyChangeKeyValue on this handle.
    RegistryStore::Fire(closing);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data,
                      DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    RegistryStore& store = RegistryStore::Instance();
    auto guard = store.Lock();
    LONG error;
    const RegistryKey* found = ReadKey(Resolve(key), KEY_QUERY_VALUE, error);
    if (!found) return error;
    // A null name means the default value, stored under the empty name.
    const RegistryValue* value = found->FindValue(name ? name : u"");
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Set before the data is handed out, so a size query or a buffer that is too small still
    // learns the type.
    if (type) *type = value->type;
    return HandOutValueData(QueriedBytes(*value), data, size);
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data,
                    DWORD size) {
    // Null data with size 0 is allowed and stores an empty value.
    if (!data && size != 0) return ERROR_INVALID_PARAMETER;
    const std::u16string valueName = name ? name : u"";
    if (!StorableName(valueName)) return ERROR_INVALID_PARAMETER;
    Writer writer(key);
    if (!writer.Opened()) return ERROR_INVALID_HANDLE;
    if (!(writer.Opened()->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::vector<BYTE> bytes(data, data + size);
    return writer.Apply([&](RegistryKey& target, bool& changed) -> LONG {
        const RegistryValue* old = target.FindValue(valueName);
        // Setting the same type and bytes again changes nothing and asks for no write. The
        // comparison must come before the move below, which empties `bytes`.
        changed = !old || old->type != type || old->data != bytes;
        if (changed) target.SetValue(valueName, type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, const char16_t* name) {
    const std::u16string valueName = name ? name : u"";
    Writer writer(key);
    if (!writer.Opened()) return ERROR_INVALID_HANDLE;
    if (!(writer.Opened()->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return writer.Apply([&](RegistryKey& target, bool& changed) -> LONG {
        changed = target.DeleteValue(valueName);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// The size argument is ignored: the text runs to its terminator, which is stored with it, so "abc"
// takes 8 bytes. Creating the subkey and setting its value are two calls that lock separately.
LONG RegSetValueW(HKEY key, const char16_t* subKey, DWORD type, const char16_t* data, DWORD) {
    if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
    HKEY target = key;
    bool opened = false;
    if (subKey && *subKey) {
        LONG error = RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, &target, nullptr);
        if (error != ERROR_SUCCESS) return error;
        opened = true;
    }
    std::u16string text(data);
    const LONG error =
        RegSetValueExW(target, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    // Closes just the handle opened above, also after a failed set; the caller's own key stays
    // open.
    if (opened) RegCloseKey(target);
    return error;
}

LONG RegQueryValueW(HKEY key, const char16_t* subKey, char16_t* data, LONG* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    HKEY target = key;
    bool opened = false;
    if (subKey && *subKey) {
        LONG error = RegOpenKeyExW(key, subKey, 0, KEY_QUERY_VALUE, &target);
        if (error != ERROR_SUCCESS) return error;
        opened = true;
    }
    DWORD type = REG_SZ;
    // A negative size counts as no room. Converted directly, -1 would become a huge unsigned size.
    DWORD bytes = size ? static_cast<DWORD>(std::max<LONG>(*size, 0)) : 0;
    LONG error = RegQueryValueExW(target, nullptr, nullptr, &type,
                                  reinterpret_cast<BYTE*>(data), data ? &bytes : &bytes);
    // A missing subkey has already returned above, so this code can only mean a missing value.
    if (error == ERROR_FILE_NOT_FOUND) {
        // A key without a default value reads as the empty string.
        error = ERROR_SUCCESS;
        type = REG_SZ;
        // The failed query left `bytes` alone, so it still holds the caller's room; the empty
        // string needs two bytes of it.
        if (data && bytes >= sizeof(char16_t)) data[0] = 0;
        else if (data) error = ERROR_MORE_DATA;
        bytes = sizeof(char16_t);
    } else if (error == ERROR_SUCCESS && type != REG_SZ) {
        error = ERROR_INVALID_PARAMETER;
    }
    if (opened) RegCloseKey(target);
    // Written for ERROR_MORE_DATA too, so the caller learns the size to retry with. Other errors
    // leave it as it was.
    if (size && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA)) *size = static_cast<LONG>(bytes);
    return error;
}

namespace {

LONG DeleteKey(HKEY key, const char16_t* subKey, bool tree) {
    Path steps;
    if (LONG bad = SplitPath(subKey, steps); bad != ERROR_SUCCESS) return bad;
    Writer writer(key);
    if (!writer.Opened()) return ERROR_INVALID_HANDLE;
    const bool predefined = key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
                            key == HKEY_CLASSES_ROOT;
    // Only a null subkey empties the key. An empty string goes on to the cases below, which delete
    // the key itself.
    if (tree && !subKey) {
        // Everything below the key, and its values; the key stays.
        return writer.Apply([&](RegistryKey& target, bool& changed) -> LONG {
            // Must be worked out before the next line replaces the key with a bare one of the same
            // name.
            changed = target.SubkeyCount() != 0 || !target.Values().empty();
            target = RegistryKey(target.Name());
            return ERROR_SUCCESS;
        });
    }
    if (steps.empty() && predefined) return ERROR_ACCESS_DENIED;
    if (steps.empty()) {
        // The handle's own key: delete it from its parent.
        const Path self = writer.Opened()->path;
        // Needs the root rather than the handle's key, because a key is removed through its
        // parent, which lies outside the handle's own subtree.
        return writer.ApplyToRoot([&](RegistryKey& root, bool& changed) -> LONG {
            RegistryKey* key = root.Find(self);
            if (!key) return ERROR_KEY_DELETED;
            if (!tree && key->SubkeyCount() != 0) return ERROR_ACCESS_DENIED;
            changed = root.Find(Path(self.begin(), self.end() - 1))->RemoveSubkey(self.back());
            return ERROR_SUCCESS;
        });
    }
    return writer.Apply([&](RegistryKey& base, bool& changed) -> LONG {
        // For `A\B` this finds A and then B in it; with a single step the parent path is empty and
        // the parent is the handle's key. A missing A and a missing B both give
        // ERROR_FILE_NOT_FOUND.
        RegistryKey* parent = base.Find(Path(steps.begin(), steps.end() - 1));
        RegistryKey* target = parent ? parent->FindSubkey(steps.back()) : nullptr;
        if (!target) return ERROR_FILE_NOT_FOUND;
        if (!tree && target->SubkeyCount() != 0) return ERROR_ACCESS_DENIED;
        changed = parent->RemoveSubkey(steps.back());
        return ERROR_SUCCESS;
    });
}

}  // namespace

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey) {
    // DeleteKey would take null to mean the handle's own key, so it is stopped here.
    if (!subKey) return ERROR_INVALID_PARAMETER;
    return DeleteKey(key, subKey, false);
}

LONG RegDeleteTreeW(HKEY key, const char16_t* subKey) { return DeleteKey(key, subKey, true); }

LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD*,
                   char16_t* keyClass, DWORD* classSize, void*) {
    RegistryStore& store = RegistryStore::Instance();
    auto guard = store.Lock();
    LONG error;
    const RegistryKey* found = ReadKey(Resolve(key), KEY_ENUMERATE_SUB_KEYS, error);
    if (!found) return error;
    // The index applies to the list as it is now. After subkey 0 is deleted, the former subkey 1
    // answers to index 0, so a loop that deletes as it goes should keep asking for 0.
    const RegistryKey* subkey = found->SubkeyAt(index);
    if (!subkey) return ERROR_NO_MORE_ITEMS;
    if (LONG bad = HandOutName(subkey->Name(), name, nameSize); bad != ERROR_SUCCESS) return bad;
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    RegistryStore& store = RegistryStore::Instance();
    auto guard = store.Lock();
    LONG error;
    const RegistryKey* found = ReadKey(Resolve(key), KEY_QUERY_VALUE, error);
    if (!found) return error;
    if (index >= found->Values().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = found->Values()[index];
    // The name goes out first. If it does not fit, `dataSize` is untouched; if only the data does
    // not fit, the error is the same ERROR_MORE_DATA, but the name is already filled in and
    // `dataSize` holds the need.
    if (LONG bad = HandOutName(value.name, name, nameSize); bad != ERROR_SUCCESS) return bad;
    if (type) *type = value.type;
    return HandOutValueData(QueriedBytes(value), data, dataSize);
}

LONG RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classSize, DWORD*, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptorSize, void*) {
    RegistryStore& store = RegistryStore::Instance();
    auto guard = store.Lock();
    LONG error;
    const RegistryKey* found = ReadKey(Resolve(key), KEY_QUERY_VALUE, error);
    if (!found) return error;
    // Name lengths leave out the terminator: with a longest name of 8, RegEnumKeyExW needs a
    // buffer of 9.
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const RegistryKey* subkey : found->Subkeys())
        longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(subkey->Name().size()));
    for (const RegistryValue& value : found->Values()) {
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(value.name.size()));
        // Measures the bytes as a query hands them out, added terminator included, so a buffer of
        // this size is enough for the longest value.
        longestData = std::max<DWORD>(longestData, static_cast<DWORD>(QueriedBytes(value).size()));
    }
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(found->SubkeyCount());
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(found->Values().size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    return ERROR_SUCCESS;
}

LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous) {
    constexpr DWORD kKnown = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                             REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY |
                             REG_NOTIFY_THREAD_AGNOSTIC;
    // Refuses unknown bits, and also a filter that names no kind of change: 0, or
    // REG_NOTIFY_THREAD_AGNOSTIC alone.
    if ((filter & ~kKnown) != 0 || (filter & ~REG_NOTIFY_THREAD_AGNOSTIC) == 0)
        return ERROR_INVALID_PARAMETER;
    if (asynchronous && !event) return ERROR_INVALID_PARAMETER;

    struct Waiter {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    // Shared with the signal, so the mutex and flag last as long as either this call or the armed
    // signal still holds them.
    auto waiter = std::make_shared<Waiter>();
    RegistryStore::Signal signal;
    if (asynchronous) {
        signal = [event] { SetEvent(event); };
    } else {
        signal = [waiter] {
            std::lock_guard lock(waiter->mutex);
            waiter->done = true;
            waiter->changed.notify_all();
        };
    }
    {
        RegistryStore& store = RegistryStore::Instance();
        auto guard = store.Lock();
        const auto opened = Resolve(key);
        LONG error;
        // Must pass before `opened` is dereferenced below, as it also turns away an unknown
        // handle.
        if (!ReadKey(opened, KEY_NOTIFY, error)) return error;
        // Filed under the handle's number, by which RegCloseKey finds it again to disarm.
        if (!store.Watch(key.Value(), opened->hive, opened->path, watchSubtree != FALSE, filter,
                         std::move(signal)))
            return ERROR_CANTWRITE;
    }
    if (!asynchronous) {
        // The store's lock is released by now; waiting with it held would block the very calls
        // that could fire the signal. The `done` flag covers a signal that came before the wait
        // began, as well as spurious wake-ups.
        std::unique_lock lock(waiter->mutex);
        waiter->changed.wait(lock, [&] { return waiter->done; });
    }
    return ERROR_SUCCESS;
}

}  // namespace pennaro
