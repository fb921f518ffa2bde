#include "engine/je/vendor/tests/LoadedVendorLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/je/vendor/JeDefaultPreferences.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"

namespace pennaro::je::testing {

namespace {
const std::string kKeyPath(kVendorSettingsKeyPath);
const std::string kControlName(kVendorControlName);
}  // namespace

LoadedVendorLibrary::LoadedVendorLibrary(const std::string& folder) {
    const std::string path = JoinPath(folder, VMT_LIBRARY_FILE_NAME);
    // Kept mapped after dlclose, as the engine keeps it for the life of its
    // process: the platform layer's process-wide stores inside the library
    // (the registry's) are never freed, and unmapping them would leave them
    // unreachable.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return;
    }
    initializeLibrary = Resolve<decltype(initializeLibrary)>("mtdll_initialize");
    terminateLibrary = Resolve<decltype(terminateLibrary)>("mtdll_terminate");
    initialize = Resolve<decltype(initialize)>("mt_initialize");
    terminate = Resolve<decltype(terminate)>("mt_terminate");
    lastError = Resolve<decltype(lastError)>("mt_get_last_error");
    errorMessage = Resolve<decltype(errorMessage)>("mt_get_err_msg");
    setSource = Resolve<decltype(setSource)>("mt_set_src");
    translate = Resolve<decltype(translate)>("mt_exc_trans");
    translateAndCheckMemory = Resolve<decltype(translateAndCheckMemory)>("mt_exc_trans_and_chktm");
    showEntries = Resolve<decltype(showEntries)>("mt_dic_show_ex");
    conjugationCandidates = Resolve<decltype(conjugationCandidates)>("mt_dic_get_sw_pos_cand");
    sourceSentence = Resolve<decltype(sourceSentence)>("mt_get_src_sent");
    setEnvironment = Resolve<decltype(setEnvironment)>("mt_set_new_env");
    getEnvironment = Resolve<decltype(getEnvironment)>("mt_get_env_value");
    possibleValues = Resolve<decltype(possibleValues)>("mt_get_possible_env_value");
    createContext = Resolve<decltype(createContext)>("mt_create_new_custom");
    createDictionary = Resolve<decltype(createDictionary)>("mt_dic_create_new_transdic");
    createMemory = Resolve<decltype(createMemory)>("mt_tm_create_new_dic");
    searchMemory = Resolve<decltype(searchMemory)>("mt_tm_search_ex");
}

LoadedVendorLibrary::~LoadedVendorLibrary() {
    if (handle_) dlclose(handle_);
}

void* LoadedVendorLibrary::Find(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

void WriteVendorFolderValues(const VendorFolderValues& values) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (kKeyPath + "\\JE").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const struct {
        const char* name;
        const std::string& value;
    } entries[] = {{"JEPATH", values.system},       {"JEPATH_CTL", values.control},
                   {"JEPATH_USER", values.user},    {"JETMPDIR", values.temporary},
                   {"JEPATH_TECH", values.technical}};
    for (const auto& entry : entries) {
        if (entry.value.empty() && std::string(entry.name) == "JEPATH") {
            RegDeleteValueA(key, entry.name);
            continue;
        }
        // Stored without a terminating zero, as the engine writes them.
        EXPECT_EQ(RegSetValueExA(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.value.data()),
                                 static_cast<DWORD>(entry.value.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

VendorLibrarySettings DefaultVendorSettings() {
    return VendorLibrarySettings{kKeyPath.c_str(), kControlName.c_str(), 1, 0, 0};
}

int SetEnvironmentValue(const LoadedVendorLibrary& library, const std::string& name, const std::string& value) {
    const VendorEnvironmentSetting setting{name.c_str(), value.c_str(), {0, 0, 0, 0}};
    return library.setEnvironment(VMT_CONTEXT, &setting);
}

}  // namespace pennaro::je::testing
