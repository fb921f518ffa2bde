#pragma once
// A preference set decoded once for translation: the opened dictionaries in
// stacking order, the names they were opened under, and the options as small
// codes. Jobs take a record by shared ownership (the dictionaries stay open
// while any holder lives) and copy the options they need.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/service/MemoryArchiveHandle.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class PreferencesAccessor;

// Normalised location and dictionary number of each opened dictionary.
struct DictionaryNameTable {
    std::vector<std::string> names;
    std::vector<std::uint32_t> numbers;

    bool HasName(std::string_view name) const;
    bool HasNumber(std::uint32_t number) const;
    void Add(std::string name, std::uint32_t number);
};

inline constexpr std::size_t kOptionCount = 35;

// Positions of the option vector.
inline constexpr std::size_t kPolitenessOption = 0;
inline constexpr std::size_t kFirstModalOption = 1;  // 1 .. 28
inline constexpr std::size_t kDomainTypeOption = 29;
inline constexpr std::size_t kProperNounsOption = 30;
inline constexpr std::size_t kAlwaysOneOption = 31;
inline constexpr std::size_t kTheyTranslationOption = 32;
inline constexpr std::size_t kDigitTranslationOption = 33;
inline constexpr std::size_t kTranslationOfYouOption = 34;

struct DecorePrefs {
    std::vector<Dictionary_EX> dictionaries;
    // The translation memory archives, in list order.
    std::vector<MemoryArchiveHandle> archives;
    std::int32_t speed = 50;
    // HonorPriority twice, ShowArts, TransDialog, TransParenAtEnd,
    // ShortenRepeatedLetters.
    std::array<std::uint8_t, 6> flags{};
    std::array<std::int32_t, kOptionCount> options = InitialOptions();
    // ShowGLOMs, UseFuzzy, AllowFuzzyMatchOfAnyFormality.
    std::array<std::uint8_t, 3> moreFlags{1, 1, 0};
    std::int32_t fuzzyStrength = 85;
    std::array<std::uint8_t, 20> technicalFields{};
    std::string userSentenceEndFile;

    static constexpr std::array<std::int32_t, kOptionCount> InitialOptions() {
        std::array<std::int32_t, kOptionCount> options{};
        options[kPolitenessOption] = 1;
        options[kDomainTypeOption] = 1;
        options[kProperNounsOption] = 1;
        options[kAlwaysOneOption] = 1;
        options[kDigitTranslationOption] = 2;
        return options;
    }
};

// The tags of the modal positions 1 .. 28, in position order.
const std::array<const char*, 28>& ModalOptionTags();

// Decodes every option but the dictionaries from the set into `prefs`.
void DecodeOptions(const PreferencesAccessor& preferences, DecorePrefs& prefs);

struct CachedDecorePrefs {
    DictionaryNameTable names;
    bool noSystemDictionaryAllowed = false;
    bool html = false;
    bool sgml = false;
    std::u16string htmlBaseUrl;     // empty unless html
    std::u16string htmlLinkPrefix;  // empty unless html
    DecorePrefs options;            // with the opened dictionaries
    std::u16string sgmlPublicId;
};

// Decodes a set into a new record, its dictionaries opened (warnings go to
// `errorInterface`). Throws what opening and checking the dictionaries throw.
// `locationsAtGivenPath` is for a host program only (clients cannot name
// any): the dictionary locations it lists are opened at the path they spell.
std::shared_ptr<CachedDecorePrefs> BuildCachedDecorePrefs(
    const PreferencesAccessor& preferences, IDispatch* errorInterface,
    bool noSystemDictionaryAllowed, const std::vector<std::string>& locationsAtGivenPath = {});

}  // namespace pennaro
