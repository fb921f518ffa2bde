#include "engine/ej/service/DictionaryNames.h"

#include "engine/common/PreferencesAccessor.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::u16string_view kBuiltInPrefix = u"builtin://";
constexpr std::u16string_view kJapanese = u"Japanese";

char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsIgnoringAsciiCase16(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

struct DisplayName {
    std::u16string_view japanese;
    std::u16string_view english;
};

constexpr DisplayName kMainSystem{u"Quillon E to J システム辞書", u"Quillon E to J System Dictionary"};
constexpr DisplayName kProperNounSystem{u"Quillon E to J システム辞書（固有名詞）",
                                        u"Quillon E to J System Dictionary (Proper Noun)"};
constexpr DisplayName kExtendedSystem{u"Quillon E to J システム辞書（拡張新語）",
                                      u"Quillon E to J System Dictionary (Extended)"};
constexpr DisplayName kDefaultUser{u"ユーザ辞書（標準）", u"User Dictionary (Default)"};

std::u16string InLanguage(const DisplayName& name, std::u16string_view uiLanguage) {
    return std::u16string(uiLanguage == kJapanese ? name.japanese : name.english);
}

}  // namespace

std::u16string_view LastPathElement16(std::u16string_view name) {
    const std::size_t separator = name.find_last_of(u"\\/");
    return separator == std::u16string_view::npos ? name : name.substr(separator + 1);
}

std::u16string_view FileStem16(std::u16string_view name) {
    const std::u16string_view element = LastPathElement16(name);
    const std::size_t dot = element.rfind(u'.');
    return dot == std::u16string_view::npos ? element : element.substr(0, dot);
}

bool HasDictionarySuffix16(std::u16string_view name, std::u16string_view suffix) {
    const std::u16string_view element = LastPathElement16(name);
    const std::size_t dot = element.rfind(u'.');
    return dot != std::u16string_view::npos && EqualsIgnoringAsciiCase16(element.substr(dot), suffix);
}

const std::vector<std::u16string>& DictionarySuffixes() {
    static const std::vector<std::u16string> suffixes{
        kSystemDictionarySuffix, kTechnicalDictionarySuffix, kUserDictionarySuffix,
        kSystemDictionarySuffix, kTechnicalDictionarySuffix, kUserDictionarySuffix,
        kArchiveSuffix,          kSentenceEndSuffix,         kPreEditSuffix,
        kPostEditSuffix};
    return suffixes;
}

std::u16string PrettySystemDictionaryName(std::u16string_view file, std::u16string_view uiLanguage) {
    if (file.starts_with(kBuiltInPrefix)) file.remove_prefix(kBuiltInPrefix.size());
    if (file == u"Quillon E to J Dictionary.sdej") return InLanguage(kMainSystem, uiLanguage);
    if (file == u"Quillon E to J Proper Noun.sdej") return InLanguage(kProperNounSystem, uiLanguage);
    return InLanguage(kExtendedSystem, uiLanguage);
}

std::u16string PrettyUserDictionaryName(std::u16string_view file, std::u16string_view uiLanguage) {
    const std::u16string_view stem = FileStem16(file);
    if (EqualsIgnoringAsciiCase16(stem, u"_PENNAROUSER")) return InLanguage(kDefaultUser, uiLanguage);
    return std::u16string(stem);
}

std::u16string PrettyTechnicalDictionaryName(std::u16string_view file,
                                             std::u16string_view uiLanguage,
                                             const std::vector<std::u16string>& fileNames,
                                             const std::vector<std::u16string>& displayNames) {
    const std::u16string_view stem = FileStem16(file);
    if (uiLanguage == kJapanese) {
        for (std::size_t i = 0; i < fileNames.size() && i < displayNames.size(); ++i) {
            if (EqualsIgnoringAsciiCase16(FileStem16(fileNames[i]), stem)) return displayNames[i];
        }
    }
    return std::u16string(stem);
}

std::vector<std::string> ConvertWideListToNarrow(const std::vector<std::u16string>& list) {
    std::vector<std::string> narrow;
    narrow.reserve(list.size());
    for (const std::u16string& entry : list) narrow.push_back(ConvertWideToNarrowAnsi(entry));
    return narrow;
}

std::vector<std::string> GetDictionaryListOfPreferences(IDispatch* preferences) {
    return ConvertWideListToNarrow(PreferencesAccessor(preferences).GetDictionaryList());
}

}  // namespace pennaro
