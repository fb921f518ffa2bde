#pragma once
// Test support: a translation library (the real one or the fake) loaded
// from a folder, with its entry points resolved by name, and the registry
// values the library starts from.
#include <string>

#include "engine/je/vendor/VendorLibrary.h"

namespace pennaro::je::testing {

class LoadedVendorLibrary {
public:
    // Loads <folder>/VMTLIB2.dll; fails the test (ADD_FAILURE) when it cannot.
    explicit LoadedVendorLibrary(const std::string& folder);
    ~LoadedVendorLibrary();
    LoadedVendorLibrary(const LoadedVendorLibrary&) = delete;
    LoadedVendorLibrary& operator=(const LoadedVendorLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // Null when the library does not export the name.
    void* Find(const char* name) const;
    template <typename Function>
    Function Resolve(const char* name) const {
        return reinterpret_cast<Function>(Find(name));
    }

    decltype(&mtdll_initialize) initializeLibrary = nullptr;
    decltype(&mtdll_terminate) terminateLibrary = nullptr;
    decltype(&mt_initialize) initialize = nullptr;
    decltype(&mt_terminate) terminate = nullptr;
    decltype(&mt_get_last_error) lastError = nullptr;
    decltype(&mt_get_err_msg) errorMessage = nullptr;
    decltype(&mt_set_src) setSource = nullptr;
    decltype(&mt_exc_trans) translate = nullptr;
    decltype(&mt_exc_trans_and_chktm) translateAndCheckMemory = nullptr;
    decltype(&mt_dic_show_ex) showEntries = nullptr;
    decltype(&mt_dic_get_sw_pos_cand) conjugationCandidates = nullptr;
    decltype(&mt_get_src_sent) sourceSentence = nullptr;
    decltype(&mt_set_new_env) setEnvironment = nullptr;
    decltype(&mt_get_env_value) getEnvironment = nullptr;
    decltype(&mt_get_possible_env_value) possibleValues = nullptr;
    decltype(&mt_create_new_custom) createContext = nullptr;
    decltype(&mt_dic_create_new_transdic) createDictionary = nullptr;
    decltype(&mt_tm_create_new_dic) createMemory = nullptr;
    decltype(&mt_tm_search_ex) searchMemory = nullptr;

private:
    void* handle_ = nullptr;
};

// The library's folder values, as the engine's start-up writes them.
struct VendorFolderValues {
    std::string system, control, user, temporary, technical;
};

// Writes the values under the "JE" subkey of the library's settings key
// (an empty system folder is not written at all).
void WriteVendorFolderValues(const VendorFolderValues& values);

// The settings record the engine starts the library with.
VendorLibrarySettings DefaultVendorSettings();

// Sets one environment value; the library's answer.
int SetEnvironmentValue(const LoadedVendorLibrary& library, const std::string& name,
                        const std::string& value);

}  // namespace pennaro::je::testing
