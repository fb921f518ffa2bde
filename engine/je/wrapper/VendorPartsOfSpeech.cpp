// The source parts of speech a J-to-E user entry may take for a word, and
// the sub-types of each: fixed tables and the conjugation classes the
// translation library reports for the word.
#include <algorithm>
#include <array>

#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {
namespace {

constexpr char16_t kFiveRow[] = u"五段活用動詞";
constexpr char16_t kOneRow[] = u"一段活用動詞";
constexpr char16_t kSuruVerb[] = u"さ行変格活用動詞";
constexpr char16_t kKuruVerb[] = u"か行変格活用動詞";
constexpr char16_t kAdjective[] = u"形容詞";
constexpr char16_t kNominalAdjective[] = u"形容動詞";
constexpr char16_t kAdverb[] = u"副詞";

const std::vector<std::u16string> kNounSubtypes = {u"",     u"人",   u"組織", u"動物", u"植物", u"物",  u"手段",
                                                   u"場所", u"時間", u"属性", u"部分", u"概念", u"行為"};
const std::vector<std::u16string> kProperNounSubtypes = {u"姓", u"名", u"地名", u"企業名", u"その他"};
const std::vector<std::u16string> kNominalAdjectiveSubtypes = {u"", u"タルト型"};
const std::vector<std::u16string> kFunctionSubtypes = {u"名詞名詞", u"名詞動詞", u"動詞名詞", u"動詞動詞"};

bool Holds(const std::vector<std::u16string>& candidates, std::u16string_view name) {
    return std::find(candidates.begin(), candidates.end(), name) != candidates.end();
}

}  // namespace

std::vector<std::u16string> DivedezEngineWrapper::PartOfSpeechCandidates(const std::u16string& word) {
    const std::string narrow = ConvertWideToNarrowAnsi(word);
    VendorTextList list{};
    Check(library_->Calls().mt_dic_get_sw_pos_cand(VMT_CONTEXT, narrow.c_str(), &list));
    std::vector<std::u16string> candidates;
    for (const char* const* text = list.texts; text != nullptr && *text != nullptr; ++text)
        candidates.push_back(ConvertNarrowToWideAnsi(*text));
    return candidates;
}

std::vector<std::u16string> DivedezEngineWrapper::GetValidSourcePOS(const std::u16string& word) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::vector<std::u16string> c = PartOfSpeechCandidates(word);
    std::vector<std::u16string> names = {u"Noun", u"ProperNoun"};
    if (Holds(c, kFiveRow) || Holds(c, kOneRow) || Holds(c, kSuruVerb) || Holds(c, kKuruVerb))
        names.push_back(u"Verb");
    names.push_back(u"SahenNoun");
    if (Holds(c, kAdjective)) names.push_back(u"Adjective");
    if (Holds(c, kNominalAdjective)) names.push_back(u"Nominal Adjective");
    if (Holds(c, kAdverb)) names.push_back(u"Adverb");
    names.push_back(u"Determiner");
    names.push_back(u"Counting Suffix");
    return names;
}

std::vector<std::u16string> DivedezEngineWrapper::GetValidSourceSubPOS(const std::u16string& word,
                                                                        std::u16string_view partOfSpeech) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    if (partOfSpeech == u"Verb") {
        const std::vector<std::u16string> c = PartOfSpeechCandidates(word);
        std::vector<std::u16string> kinds;
        const std::array<std::pair<const char16_t*, const char16_t*>, 4> classes = {{
            {kFiveRow, u"五段"}, {kOneRow, u"一段"}, {kSuruVerb, u"サ変"}, {kKuruVerb, u"カ変"}}};
        for (const auto& [candidate, kind] : classes)
            if (Holds(c, candidate)) kinds.push_back(kind);
        return kinds;
    }
    if (partOfSpeech == u"Noun" || partOfSpeech == u"SahenNoun") return kNounSubtypes;
    if (partOfSpeech == u"ProperNoun") return kProperNounSubtypes;
    if (partOfSpeech == u"Nominal Adjective") return kNominalAdjectiveSubtypes;
    if (partOfSpeech == u"Function") return kFunctionSubtypes;
    return {};
}

}  // namespace pennaro::je
