// The manager's editing of user dictionaries: new dictionary files, new
// entries, validation, and the addition, replacement and deletion of an
// entry of a user dictionary of the preferences, each change broadcast.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/BrowsingPreferences.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"
#include "engine/ej/browse/UserDictionaryEditing.h"
#include "engine/ej/browse/UserEntryValidation.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

bool HasUserDictionaryExtension(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string_view extension = name.substr(dot);
    constexpr std::u16string_view wanted = u".MQUEJ";
    if (extension.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        char16_t c = extension[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != wanted[i]) return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The fixed-point learning values and the always-use setting as stored.
bool StoresTheSame(const UDEntryInOSS_EX& a, const UDEntryInOSS_EX& b) {
    if (!a.Equals(b) || a.AlwaysUse() != b.AlwaysUse()) return false;
    for (int form = 0; form < kUDEntryFormSlots; ++form) {
        if (UserEntryLearnedValue(a.LearningCount(form), a.LearningFlags(form)) !=
            UserEntryLearnedValue(b.LearningCount(form), b.LearningFlags(form)))
            return false;
    }
    return true;
}

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

ComPtr<IUDEntryGroup> GroupOf(const UDEntryInOSS_EX& record) {
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(record));
    if (!group) throw std::bad_alloc();
    return group;
}

}  // namespace

ComPtr<IUDFile> FindUserDictionaryFile(IDispatch* preferences, std::u16string_view udName) {
    const PreferencesHandle handle = MakePreferencesHandle(preferences);
    const auto record = handle->Record();
    const DictionaryNameTable& table = record->names;
    UDBrowsingAndEditingInterface_* found = nullptr;
    for (const Dictionary_EX& dictionary : record->options.dictionaries) {
        const auto number = static_cast<std::uint32_t>(static_cast<std::uint16_t>(dictionary.GetDictionaryId()));
        for (std::size_t i = 0; i < table.numbers.size() && i < table.names.size(); ++i) {
            if (table.numbers[i] != number) continue;
            if (ConvertNarrowToWideAnsi(table.names[i]) == udName)
                found = dynamic_cast<UDBrowsingAndEditingInterface_*>(
                    dictionary.GetInterface(kUDBrowsingAndEditingInterfaceName));
            break;
        }
        if (found != nullptr) break;
    }
    if (found == nullptr) throw static_cast<long>(E_INVALIDARG);
    ComPtr<IDispatch> object;
    object.Attach(found->GetFileObject());
    ComPtr<IUDFile> file;
    if (!object || FAILED(object->QueryInterface(IID_IUDFile, file.AsOutVoid())) || !file)
        throw static_cast<long>(E_FAIL);
    return file;
}

HRESULT CreateEmptyUserDictionary(std::u16string_view fileName) {
    if (!HasUserDictionaryExtension(fileName)) return E_INVALIDARG;
    const std::u16string path(fileName);
    // An open dictionary is never replaced under its object: on Linux the
    // object would go on writing into the replaced file.
    if (IsUserDictionaryFileOpen(path)) return STG_E_FILEALREADYEXISTS;
    const std::string narrow = ConvertWideToNarrowAnsi(path);
    try {
        if (!FileExists(narrow)) {
            ComPtr<IDispatch> made;
            OpenEJUserDictionaryFile(&made, path, 0);
            return S_OK;
        }
        // The new dictionary is made beside the old one and renamed over it;
        // the old one is kept as "<name>.bak".
        const std::string fresh = narrow + ".new";
        std::remove(fresh.c_str());
        {
            ComPtr<IDispatch> made;
            OpenEJUserDictionaryFile(&made, ConvertNarrowToWideAnsi(fresh), 0);
        }
        const std::size_t dot = narrow.rfind('.');
        const std::string backup = narrow.substr(0, dot) + ".bak";
        if (std::rename(narrow.c_str(), backup.c_str()) != 0 || std::rename(fresh.c_str(), narrow.c_str()) != 0) {
            std::remove(fresh.c_str());
            return E_FAIL;
        }
        return S_OK;
    } catch (const HResultError& error) {
        return error.hr;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT DictionaryBrowsingManager::CreateNewUserDictionary(BSTR fileName) {
    return CreateEmptyUserDictionary(BstrView(fileName));
}

HRESULT DictionaryBrowsingManager::ValidateEntry(IDispatch* udEntry, IDispatch* errorInterface) {
    return ValidateUserEntry(udEntry, errorInterface);
}

HRESULT DictionaryBrowsingManager::UpdateEntry(BSTR udName, IDispatch* origUDEntry, IDispatch* newUDEntry,
                                               IDispatch* errorInterface) {
    return RunAutomationCall([&] {
        const std::u16string name(BstrView(udName));
        const ComPtr<IUDFile> file = FindUserDictionaryFile(preferences_.Get(), name);
        std::optional<UDEntryInOSS_EX> added, removed;
        if (newUDEntry != nullptr) added = FillUDEntryFromUserEntry(newUDEntry, errorInterface);
        if (origUDEntry != nullptr) removed = FillUDEntryFromUserEntry(origUDEntry, nullptr);
        auto refuseEqual = [&] {
            UDEntryErrorReporter(errorInterface, newUDEntry).Report(0, 25, 0, nullptr);
            throw static_cast<long>(UD_E_NONUNIQUEENTRY);
        };
        if (added && removed) {
            const ComPtr<IUDEntryGroup> oldGroup = GroupOf(*removed);
            const ComPtr<IUDEntryGroup> newGroup = GroupOf(*added);
            UDEntryInOSS_EX stored;
            const HRESULT found = ReadStoredUserDictionaryEntry(file.Get(), oldGroup.Get(), &stored);
            if (found == S_FALSE) throw static_cast<long>(E_INVALIDARG);  // the original is gone
            ThrowIfFailed(found);
            UDEntryInOSS_EX wanted = *added;
            wanted.Normalize();
            stored.Normalize();
            if (StoresTheSame(stored, wanted)) refuseEqual();
            // One commit: the old entry goes and the new one comes, or nothing.
            const HRESULT hr = file->ReplaceEntry(oldGroup.Get(), newGroup.Get(), nullptr);
            if (hr == UD_E_NONUNIQUEENTRY) refuseEqual();
            ThrowIfFailed(hr);
        } else if (added) {
            const HRESULT hr = file->AddEntry(GroupOf(*added).Get(), nullptr);
            if (hr == UD_E_NONUNIQUEENTRY) refuseEqual();
            ThrowIfFailed(hr);
        } else if (removed) {
            ThrowIfFailed(file->RemoveEntry(GroupOf(*removed).Get(), nullptr));
        }
        BroadcastDictionaryChange(name, origUDEntry, newUDEntry);
    });
}

}  // namespace pennaro::browse
