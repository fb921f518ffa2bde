// Editing user dictionaries through the manager: a new dictionary file,
// new entries, the checks, and adding, replacing and deleting entries of
// one user dictionary. Each step works on a clone of the manager's
// preferences that lists only the dictionary concerned; the manager's own
// preferences never change.
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "engine/common/AutomationCall.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ServerHeldWork.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/DuplicateCheck.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/browse/UserDictionaryWrites.h"
#include "engine/je/browse/UserEntryChecks.h"
#include "engine/je/browse/ValidationErrorDetails.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je::browse {

namespace {

constexpr char16_t kUserDictionarySuffix[] = u".MQUJE";
constexpr LONG kSaveFailed = 153;

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string UpperAsciiOf(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) c = UpperAscii(c);
    return upper;
}

// The extension of the path's last component, from its last "."; "" when
// it has none.
std::u16string ExtensionOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot));
}

// A clone of the preferences listing only these dictionaries.
ComPtr<IDispatch> CloneListing(IDispatch* preferences, const std::vector<std::u16string>& list) {
    ComPtr<ITranslationPreferences2> set;
    if (preferences == nullptr ||
        FAILED(preferences->QueryInterface(IidOf<ITranslationPreferences2>(), set.AsOutVoid())) || !set)
        throw static_cast<long>(E_NOINTERFACE);
    ComPtr<IDispatch> clone;
    const HRESULT hr = set->Clone(&clone);
    if (FAILED(hr)) throw static_cast<long>(hr);
    if (!clone) throw static_cast<long>(E_FAIL);
    PreferencesAccessor(clone.Get()).PutDictionaryList(list);
    return clone;
}

void AddEntryToUserDictionary(IDispatch* entry, const std::u16string& udName, IDispatch* preferences) {
    DictionaryLookupResult record = GetEntryVendorRecord(entry);
    record.dictionary = udName;
    VendorEngineLock lock(preferences, true);
    if (!lock.AddEntry(record)) throw static_cast<long>(E_FAIL);
}

void Report(IDispatch* errorInterface, const CheckOutcome& outcome, IDispatch* entry) {
    UDErrorHelper errors(errorInterface);
    errors.LogUDError(outcome.severity, outcome.errorCode, outcome.fieldCode, outcome.whichInflection,
                      outcome.miscData, entry, nullptr, outcome.messages);
}

void ReportSaveFailure(IDispatch* errorInterface, IDispatch* entry) {
    try {
        UDErrorHelper errors(errorInterface);
        errors.LogUDError(3, kSaveFailed, kNoEntryField, u"", u"", entry);
    } catch (...) {
        // The save has failed already; a report that cannot go is dropped.
    }
}

}  // namespace

bool IsWritableUserDictionary(IDispatch* preferences, std::u16string_view name) {
    if (!HasDictionarySuffix(name, kUserDictionarySuffix)) return false;
    const std::u16string upper = UpperAsciiOf(name);
    for (const std::u16string& listed : PreferencesAccessor(preferences).GetDictionaryList())
        if (UpperAsciiOf(listed) == upper) return true;
    const std::string stem = ConvertWideToNarrow(DictionaryStem(name), kCodePageUtf8);
    if (stem.empty()) return false;
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::path(GetUserDataFolder(kJeUserFolder)) / (stem + ".jud"), error);
}

std::recursive_mutex& UserDictionaryEditLock(std::u16string_view name) {
    static std::mutex registryLock;
    static std::map<std::u16string, std::recursive_mutex> locks;
    std::lock_guard guard(registryLock);
    return locks[UpperAsciiOf(name)];  // nodes of a map never move
}

HRESULT DictionaryBrowsingManager::CreateNewUserDictionary(BSTR fileName) {
    const std::u16string name(BstrView(fileName));
    if (UpperAsciiOf(ExtensionOf(name)) != kUserDictionarySuffix) return E_INVALIDARG;
    return RunAutomationCall([&] {
        const ComPtr<IDispatch> clone = CloneListing(preferences_.Get(), {});
        try {
            // The library makes the file in the user folder, by the name's
            // stem, whatever folder the path gives; it never replaces one.
            VendorEngineLock lock(clone.Get());
            lock.CreateUserDictionary(name);
        } catch (const DivedezEngineWrapper::DivedezError& failure) {
            if (failure.Code() == kDictionaryExists) throw static_cast<long>(ToHResult(0x80070050));  // file exists
            throw static_cast<long>(E_FAIL);
        } catch (long) {
            throw;
        } catch (...) {
            throw static_cast<long>(E_FAIL);
        }
    });
}

HRESULT DictionaryBrowsingManager::ValidateEntry(IDispatch* udEntry, IDispatch* errorInterface) {
    try {
        CheckOutcome outcome;
        if (ValidateJEUserEntry(udEntry, static_cast<IDictionaryBrowsing_JEUDEditorHelper*>(this), outcome))
            return S_OK;
        Report(errorInterface, outcome, udEntry);
    } catch (...) {
    }
    return E_FAIL;
}

HRESULT DictionaryBrowsingManager::RunLookupToEnd(IDispatch* preferences, const LookupArguments& arguments,
                                                  IDispatch* callback) {
    try {
        auto ended = std::make_shared<std::promise<HRESULT>>();
        std::future<HRESULT> failure = ended->get_future();
        auto job = std::make_shared<LookupJob>(preferences, callback, arguments, lookupSource_(preferences));
        if (!PostWhileServerHeld(lookups_, [job, ended] { ended->set_value(job->Run()); })) return E_INVALIDARG;
        return failure.get();  // set on every path of the job
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT DictionaryBrowsingManager::UpdateEntry(BSTR udName, IDispatch* origUDEntry, IDispatch* newUDEntry,
                                               IDispatch* errorInterface) {
    const std::u16string name(BstrView(udName));
    try {
        if (!IsWritableUserDictionary(preferences_.Get(), name)) return E_INVALIDARG;
        std::lock_guard edit(UserDictionaryEditLock(name));
        const ComPtr<IDispatch> clone = CloneListing(preferences_.Get(), {name});
        if (newUDEntry != nullptr) {
            CheckOutcome outcome;
            const LookupRunner run = [&](const LookupArguments& arguments, IDispatch* callback) {
                return RunLookupToEnd(clone.Get(), arguments, callback);
            };
            if (!DuplicateCheck(run, origUDEntry, newUDEntry, outcome)) {
                Report(errorInterface, outcome, newUDEntry);
                return E_FAIL;
            }
        }
        if (origUDEntry != nullptr) {
            // A refused deletion is a failed save: nothing is added then.
            bool deleted = false;
            try {
                const DictionaryLookupResult record = GetEntryVendorRecord(origUDEntry);
                VendorEngineLock lock(clone.Get(), true);
                deleted = lock.DeleteEntry(record);
            } catch (...) {
            }
            if (!deleted) {
                ReportSaveFailure(errorInterface, origUDEntry);
                return E_FAIL;
            }
        }
        if (newUDEntry != nullptr) {
            try {
                AddEntryToUserDictionary(newUDEntry, name, clone.Get());
            } catch (...) {
                ReportSaveFailure(errorInterface, newUDEntry);
                if (origUDEntry != nullptr) {
                    try {
                        AddEntryToUserDictionary(origUDEntry, name, clone.Get());
                    } catch (...) {
                        // The old entry stays deleted; the failure is reported.
                    }
                }
                return E_FAIL;
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pennaro::je::browse
