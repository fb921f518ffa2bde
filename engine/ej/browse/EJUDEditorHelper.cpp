// The manager's helper of the E-to-J user entry editor: the kana
// postpositions offered for a kind of entry, and the conjugation forms a
// typed translation may take.
#include <optional>

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/userdict/UserEntryCategory.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

using Table = std::initializer_list<std::pair<std::u16string_view, int>>;

std::optional<int> Code(BSTR name, Table table) {
    const std::u16string_view text = BstrView(name);
    for (const auto& [n, code] : table)
        if (n == text) return code;
    return std::nullopt;
}

constexpr Table kPartsOfSpeech = {{u"Noun", 3},        {u"Verb", 4},        {u"Adjective", 1},
                                  {u"Adverb", 2},      {u"Preposition", 6}, {u"Conjunction", 5},
                                  {u"Prepositional Phrase", 7}};
constexpr Table kVerbSubtypes = {{u"AdvancedVerbSubtype_NotApplicable", 0}, {u"VT", 1},       {u"VT_prep", 2},
                                 {u"VT_part", 3},     {u"VT_part_prep", 4}, {u"VI", 5},       {u"VI_prep", 6},
                                 {u"VI_part", 7},     {u"VI_part_prep", 8}, {u"VReporting", 9}};
constexpr Table kPrepositionTypes = {{u"PrepositionType_NotApplicable", 0}, {u"Adjectivish", 1}, {u"Adverbish", 2}};
constexpr Table kAdjectiveTypes = {{u"Adj_NotApplicable", 0}, {u"Adj_plain", 1}, {u"Adj_prep", 2}};

constexpr LONG kBadEnding = 0, kChoicesGiven = 1, kNothingToAsk = 2, kOtherAnswer = 3;

}  // namespace

HRESULT DictionaryBrowsingManager::GetKanaPostpositionMenuForPOS(BSTR pos, BSTR verbSubType, BSTR prepositionType,
                                                                 BSTR adjSubtype, VARIANT* menuItemName) {
    if (menuItemName == nullptr) return E_POINTER;
    UserEntryCategory category;
    const auto partOfSpeech = Code(pos, kPartsOfSpeech);
    if (!partOfSpeech) return E_INVALIDARG;
    category.partOfSpeech = *partOfSpeech;
    // Only the sub-type of the part of speech is read.
    std::optional<int> subtype = 0;
    if (*partOfSpeech == UserEntryPOS::Verb) subtype = Code(verbSubType, kVerbSubtypes);
    if (*partOfSpeech == UserEntryPOS::Adjective) subtype = Code(adjSubtype, kAdjectiveTypes);
    if (*partOfSpeech == UserEntryPOS::Preposition) subtype = Code(prepositionType, kPrepositionTypes);
    if (!subtype) return E_INVALIDARG;
    if (*partOfSpeech == UserEntryPOS::Verb) category.verbSubtype = *subtype;
    if (*partOfSpeech == UserEntryPOS::Adjective) category.adjectiveType = *subtype;
    if (*partOfSpeech == UserEntryPOS::Preposition) category.prepositionType = *subtype;
    return RunAutomationCall([&] {
        std::vector<std::u16string> items;
        for (const std::string& item : GetKanaPostpositionMenu(category))
            items.push_back(ConvertCp932ToWideString(item.c_str()));
        VARIANT made;
        MakeBstrArrayVariant(items.data(), items.size(), &made);
        *menuItemName = made;
    });
}

HRESULT DictionaryBrowsingManager::GetJPOSMenu(BSTR pos, BSTR verbSubType, BSTR prepositionType, BSTR adjSubtype,
                                               BSTR japanese, LONG* jposChoice, VARIANT* choiceBuf) {
    if (jposChoice == nullptr || choiceBuf == nullptr) return E_POINTER;
    const auto adjective = Code(adjSubtype, kAdjectiveTypes);
    const auto preposition = Code(prepositionType, kPrepositionTypes);
    const auto verb = Code(verbSubType, kVerbSubtypes);
    const auto partOfSpeech = Code(pos, kPartsOfSpeech);
    if (!adjective || !preposition || !verb || !partOfSpeech) return E_INVALIDARG;
    return RunAutomationCall([&] {
        const std::string word = ConvertWideToCp932String(std::u16string(BstrView(japanese)).c_str());
        const int translationClass = TranslationClassOfCategory(*partOfSpeech, *verb, *preposition, *adjective);
        int kind = 0;
        CandidateForms forms;
        const int status = GetTranslationFormCandidates(kind, forms, translationClass, word);
        VARIANT answer;
        VariantInit(&answer);
        LONG choice = kOtherAnswer;
        if (status == kNoEndingPatternFits) {
            choice = kBadEnding;
        } else if (status != 0) {
            choice = kOtherAnswer;
        } else if (kind != 0) {
            std::vector<std::u16string> texts;
            for (const std::string& form : forms) {
                if (form.empty() || texts.size() == 4) break;
                texts.push_back(ConvertCp932ToWideString(form.c_str()));
            }
            MakeBstrArrayVariant(texts.data(), texts.size(), &answer);
            choice = kChoicesGiven;
        } else {
            choice = kNothingToAsk;
        }
        *jposChoice = choice;
        *choiceBuf = answer;
    });
}

}  // namespace pennaro::browse
