#pragma once
// The library's environment: 24 translation options, each with its list of
// values (README.md), and the three dictionary sets DICT_USER, DICT_TECH and
// DICT_TM. The options start at the engine's default preferences; the sets at
// "<DO-NOT-USE>" (none).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/VendorDictionaryFiles.h"

namespace pennaro::je {

inline constexpr std::string_view kDoNotUse = "<DO-NOT-USE>";
inline constexpr std::size_t kMaxDictionariesInSet = 5;

// The 27 names, options first, in a fixed order.
const std::vector<std::string_view>& VendorEnvironmentNames();

// The values an option takes; empty for a dictionary set or an unknown name.
const std::vector<std::string_view>& AllowedOptionValues(std::string_view name);

class VendorEnvironment {
public:
    VendorEnvironment();

    // 0, or kUnknownEnvironmentName, kEnvironmentValueNotAllowed,
    // kTooManyDictionaries, or the code of an absent or refused dictionary.
    int Set(std::string_view name, std::string_view value, const VendorFolders& folders);

    // 0 and the value, or kUnknownEnvironmentName.
    int Get(std::string_view name, std::string& value) const;

    // 0 and the values the name may take (for a set: the dictionaries present
    // and "<DO-NOT-USE>"), or kUnknownEnvironmentName.
    int PossibleValues(std::string_view name, const VendorFolders& folders,
                       std::vector<std::string>& values) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace pennaro::je
