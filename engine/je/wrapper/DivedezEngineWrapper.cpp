#include "engine/je/wrapper/DivedezEngineWrapper.h"

#include <utility>

#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/files/PathHelpers.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

std::string PreferenceOrDefault(const PreferencesAccessor& preferences, const char* tag,
                                const char* fallback) {
    std::string value = preferences.GetPreferenceA(tag);
    return value.empty() ? std::string(fallback) : value;
}

// A path the registry holds (code page 932, '\' or '/') as a native path.
std::string NativePathOf(std::string_view cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    if (!wide) return {};
    return ToNativeSeparators(EncodeCodePage(*wide, kCodePageUtf8).value_or(std::string()));
}

bool EndsWithUnderscore(std::string_view name) { return !name.empty() && name.back() == '_'; }

std::u16string UpperWide(std::string_view cp932) {
    std::u16string wide = ConvertCp932ToWideString(std::string(cp932).c_str());
    for (char16_t& c : wide) c = ToWideUpper(c);
    return wide;
}


}  // namespace

DivedezEngineWrapper::DivedezEngineWrapper(const PreferencesAccessor& preferences) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::string keyPath =
        PreferenceOrDefault(preferences, kDefaultRegPathPreference, kDefaultRegPath);
    const std::string fileName =
        PreferenceOrDefault(preferences, kDivedezDLLNamePreference, kDivedezDLLName);
    const std::string controlName =
        PreferenceOrDefault(preferences, kDefaultCtlNamePreference, kDefaultCtlName);
    dummyUserDictionary_ =
        PreferenceOrDefault(preferences, kDummyUserDictNamePreference, kDummyUserDictName);

    // The whole value, however long (never cut to a fixed buffer).
    std::string folder;
    if (!ReadRegistryStringValue(HKEY_CURRENT_USER, keyPath.c_str(), kLibraryFolderValue, folder) ||
        folder.empty()) {
        throw DivedezDLLsNotFound();
    }
    library_ = VendorBinding::Load(JoinPath(NativePathOf(folder), NativePathOf(fileName)));
    if (!library_) throw DivedezDLLsNotFound();

    const VendorEntryPoints& c = library_->Calls();
    const VendorLibrarySettings settings{keyPath.c_str(), controlName.c_str(), 1, 0, 0};
    Check(c.mtdll_initialize(&settings));
    Check(c.mt_create_new_custom(VMT_CONTEXT, controlName.c_str()));
    Check(c.mt_initialize(VMT_CONTEXT, controlName.c_str()));

    temporaryFolder_ = JeTemporaryFolder();
    userFolder_ = GetUserDataFolder(kJeUserFolder);
    memoryFolder_ = userFolder_.empty() ? std::string() : JoinPath(userFolder_, kJeMemorySubfolder);
}

DivedezEngineWrapper::~DivedezEngineWrapper() = default;

void DivedezEngineWrapper::Check(int result) {
    if (result == 0) return;
    throw DivedezError(library_->Calls().mt_get_last_error(VMT_CONTEXT));
}

void DivedezEngineWrapper::Shutdown() {
    std::lock_guard<std::recursive_mutex> vendor(VendorLock());
    std::unique_ptr<DivedezEngineWrapper>& slot = detail::ProcessWrapperSlot();
    if (!slot) return;
    {
        std::lock_guard<std::recursive_mutex> hold(slot->objectLock_);
        const VendorEntryPoints& c = slot->library_->Calls();
        slot->Check(c.mt_terminate(VMT_CONTEXT));
        if (c.mtdll_terminate() != 0) throw DivedezError(c.mt_get_last_error(VMT_CONTEXT));
        slot->preEdit_.Clear();
        slot->postEdit_.Clear();
    }
    slot.reset();
}

std::vector<std::string> DivedezEngineWrapper::PossibleValues(std::string_view option) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    VendorTextList list{};
    Check(library_->Calls().mt_get_possible_env_value(VMT_CONTEXT, std::string(option).c_str(),
                                                      &list));
    std::vector<std::string> values;
    for (const char* const* text = list.texts; text != nullptr && *text != nullptr; ++text)
        values.emplace_back(*text);
    return values;
}

std::vector<std::u16string> DivedezEngineWrapper::GetPossibleDictionaryNames(
    std::string_view option) {
    std::vector<std::u16string> names;
    for (const std::string& value : PossibleValues(option)) {
        if (EqualsIgnoringAsciiCase(value, "<DO-NOT-USE>") ||
            EqualsIgnoringAsciiCase(value, "transac") || EndsWithUnderscore(value)) {
            continue;
        }
        names.push_back(UpperWide(value));
    }
    return names;
}

std::vector<std::u16string> DivedezEngineWrapper::GetReservedDictionaryNames(
    std::string_view option) {
    std::vector<std::u16string> names;
    for (const std::string& value : PossibleValues(option))
        if (EndsWithUnderscore(value)) names.push_back(UpperWide(value));
    return names;
}

}  // namespace pennaro::je
