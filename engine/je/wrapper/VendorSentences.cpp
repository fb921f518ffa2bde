// Sentence segmentation, translation and word alternatives through the
// translation library.
#include <algorithm>

#include "engine/je/vendor/PartOfSpeechLabels.h"
#include "engine/je/vendor/SourceCovering.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

std::u16string Wide(const char* cp932) {
    return cp932 == nullptr ? std::u16string() : ConvertCp932ToWideString(cp932);
}
std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The position of the first entry of `list` with `suffix` (and, when `name`
// is given, that stem); kNoDictionaryId when none.
std::uint32_t FindDictionary(const std::vector<std::u16string>& list, std::u16string_view suffix,
                             const std::u16string* name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!HasDictionarySuffix(list[i], suffix)) continue;
        if (name == nullptr || EqualsIgnoringAsciiCase(std::u16string_view(DictionaryStem(list[i])),
                                                       std::u16string_view(*name))) {
            return static_cast<std::uint32_t>(i);
        }
    }
    return kNoDictionaryId;
}

bool EndOfSourceWords(const VendorSourceWord& word) {
    return word.wordId == VMT_END_OF_WORDS || word.text == nullptr;
}

SharedWordEntry MakeEntry(std::uint32_t sourceStart, std::uint32_t sourceLength,
                          std::uint32_t targetStart, std::uint32_t targetLength) {
    SharedWordEntry entry;
    entry.sourceSpans.push_back({sourceStart, sourceLength});
    entry.targetSpans.push_back({targetStart, targetLength});
    return entry;
}

// Walks the source words of a result as the library cut `edited` (from
// `offset`), calling visit(word, start, length) with each word's span.
template <typename Visit>
void WalkSourceWords(const VendorSentenceResult& result, std::u16string_view edited,
                     std::u16string_view fullWidth, std::size_t offset, Visit&& visit) {
    std::size_t consumed = 0;
    for (const VendorSourceWord* word = result.sourceWords; word != nullptr && !EndOfSourceWords(*word);
         ++word) {
        const std::size_t start = std::min(offset + consumed, edited.size());
        const std::u16string_view rest =
            start < fullWidth.size() ? fullWidth.substr(start) : std::u16string_view();
        const std::size_t length = std::min(CoveringCount(rest, Wide(word->text)), edited.size() - start);
        if (!visit(*word, start, length)) return;
        consumed += length;
    }
}

}  // namespace

std::u16string DivedezEngineWrapper::FirstSentence(std::u16string_view text) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    const std::string narrow = Narrow(WithBreaksAfterExclamationsAsSpaces(text));
    Check(c.mt_set_src(VMT_CONTEXT, narrow.c_str()));
    VendorSourceSentence sentence{};
    Check(c.mt_get_src_sent(VMT_CONTEXT, &sentence));
    if (IsEmpty(sentence.sentence)) return std::u16string(text);

    const std::size_t blanks = LeadingBlankCount(text);
    std::u16string first;
    for (std::size_t i = 0; i < blanks; ++i) first += text[i] == u'\u3000' ? u' ' : text[i];
    const std::u16string fullWidth = FullWidthWide(narrow);
    const std::u16string_view source =
        blanks < fullWidth.size() ? std::u16string_view(fullWidth).substr(blanks) : std::u16string_view();
    const std::size_t count = CoveringCount(source, Wide(sentence.sentence));
    first += text.substr(blanks, std::min(count, text.size() - blanks));
    return first;
}

std::uint32_t DivedezEngineWrapper::DictionaryIdOfInformation(
    const char* information, const VendorDictionaryTag* tags) const {
    if (information == nullptr || tags == nullptr) return kNoDictionaryId;
    const std::string text(information);
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || open > close)
        return FindDictionary(dictionaryList_, u".SDJE", nullptr);
    const std::string tag = text.substr(open + 1, close - open - 1);
    const VendorDictionaryTag* found = nullptr;
    for (const VendorDictionaryTag* t = tags; !IsEmpty(t->tag); ++t) {
        if (EqualsIgnoringAsciiCase(std::string_view(t->tag), std::string_view(tag))) {
            found = t;
            break;
        }
    }
    if (found == nullptr || tag.empty()) return kNoDictionaryId;
    const std::u16string name = Wide(found->dictionaryName);
    switch (tag.front()) {
        case 'c':
            return FindDictionary(dictionaryList_, u".SDJE", nullptr);
        case 't':
            return FindDictionary(dictionaryList_, u".MQTJE", &name);
        case 'u':
            return FindDictionary(dictionaryList_, u".MQUJE", &name);
        default:
            return kNoDictionaryId;
    }
}

std::uint32_t DivedezEngineWrapper::MemoryDictionaryId(std::string_view memoryName) const {
    const std::u16string name = Wide(std::string(memoryName).c_str());
    return FindDictionary(dictionaryList_, u".MQMJE", &name);
}

std::u16string DivedezEngineWrapper::ConvertSentenceResult(std::u16string_view editedSource,
                                                           std::string_view narrowSource,
                                                           int alternative,
                                                           const VendorSentenceResult& result,
                                                           std::vector<SharedWordEntry>* alignment) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::size_t offset = LeadingBlankCount(editedSource);
    const std::u16string blanks(editedSource.substr(0, offset));
    const std::u16string fullWidth = FullWidthWide(narrowSource);
    const std::u16string translation = Wide(result.translation);

    // A memory match is one entry for the whole sentence, found again in the
    // memories for the dictionary it came from.
    auto memoryEntry = [&](int similarity, std::uint32_t partOfSpeech, std::size_t targetStart,
                           std::size_t targetLength) {
        const std::u16string_view rest =
            offset < fullWidth.size() ? std::u16string_view(fullWidth).substr(offset) : std::u16string_view();
        const std::size_t length = std::min(CoveringCount(rest, Wide(result.source)),
                                            editedSource.size() - std::min(offset, editedSource.size()));
        const std::string sentence = Narrow(editedSource.substr(std::min(offset, editedSource.size()), length));
        VendorSimilarSentence found{};
        Check(library_->Calls().mt_tm_find_str_ex(VMT_CONTEXT, 0, similarity, sentence.c_str(), &found));
        SharedWordEntry entry = MakeEntry(static_cast<std::uint32_t>(offset),
                                          static_cast<std::uint32_t>(length),
                                          static_cast<std::uint32_t>(targetStart),
                                          static_cast<std::uint32_t>(targetLength));
        entry.SetDictId(found.memoryName ? MemoryDictionaryId(found.memoryName) : kNoDictionaryId);
        entry.SetSourcePOS(partOfSpeech);
        entry.SetDictWordLen(static_cast<std::uint32_t>(-1));
        alignment->push_back(std::move(entry));
    };

    if (result.exactMemoryMatch != 0) {
        if (alignment) memoryEntry(100, kExactMemoryMatchPartOfSpeech, 0, translation.size());
        return translation;
    }
    if (result.memorySimilarity != 0) {
        const char* made = nullptr;
        Check(library_->Calls().mt_tm_make_tgt(VMT_CONTEXT, result.source, &made,
                                               result.similarSource, result.similarTarget));
        const std::u16string target = IsEmpty(made) ? Wide(result.similarTarget) : Wide(made);
        if (!alignment) return target;
        memoryEntry(result.memorySimilarity,
                    kFuzzyMemoryMatchPartOfSpeech + static_cast<std::uint32_t>(result.memorySimilarity),
                    offset, target.size());
        return blanks + target;
    }
    if (!alignment) return translation;

    WalkSourceWords(result, editedSource, fullWidth, offset,
                    [&](const VendorSourceWord& word, std::size_t start, std::size_t length) {
                        std::size_t before = 0;
                        for (const VendorTargetWord* target = result.targetWords;
                             target != nullptr && target->text != nullptr; ++target) {
                            const std::size_t targetLength = Wide(target->text).size();
                            if (target->sourceWordId != word.wordId) {
                                before += targetLength;
                                continue;
                            }
                            SharedWordEntry entry = MakeEntry(
                                static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length),
                                static_cast<std::uint32_t>(offset + before),
                                static_cast<std::uint32_t>(targetLength));
                            entry.SetSourcePOS(static_cast<std::uint32_t>(
                                PartOfSpeechCodeOfLabel(Wide(word.partOfSpeech))));
                            entry.SetDictId(
                                DictionaryIdOfInformation(target->dictionaryInformation, result.dictionaryTags));
                            entry.SetDictWordLen(static_cast<std::uint32_t>(alternative));
                            alignment->push_back(std::move(entry));
                            break;
                        }
                        return true;
                    });
    return blanks + translation;
}

void DivedezEngineWrapper::TranslateText(std::u16string_view source, std::u16string& out,
                                         std::vector<SharedWordEntry>* alignment, int strength) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    std::u16string preEdited;
    const bool preEditApplied = preEdit_.ApplyPreEditRules(source, preEdited);
    const std::u16string_view edited = preEditApplied ? std::u16string_view(preEdited) : source;
    const std::string narrow = WithVendorMarkers(Narrow(edited));
    Check(c.mt_set_src(VMT_CONTEXT, narrow.c_str()));

    std::vector<SharedWordEntry> collected;
    std::u16string translation;
    bool first = true;
    bool any = false;
    for (;;) {
        VendorSentenceResult result{};
        if (strength > 0) {
            Check(c.mt_exc_trans_and_chktm(VMT_CONTEXT, 0, &strength, &result));
        } else {
            Check(c.mt_exc_trans(VMT_CONTEXT, 0, &result));
        }
        if (IsEmpty(result.source)) break;
        translation += ConvertSentenceResult(edited, narrow, 0, result, first ? &collected : nullptr);
        first = false;
        any = true;
    }
    if (!any) translation = std::u16string(edited.substr(0, LeadingBlankCount(edited)));

    std::u16string postEdited;
    const bool postEditApplied = postEdit_.ApplyPostEditRules(edited, translation, postEdited);
    std::u16string final = postEditApplied ? std::move(postEdited) : std::move(translation);

    if (alignment != nullptr) {
        if (preEditApplied || postEditApplied) {
            const std::size_t sourceStart = LeadingBlankCount(source);
            const std::size_t targetStart = LeadingBlankCount(final);
            SharedWordEntry whole = MakeEntry(
                static_cast<std::uint32_t>(sourceStart), static_cast<std::uint32_t>(source.size() - sourceStart),
                static_cast<std::uint32_t>(targetStart), static_cast<std::uint32_t>(final.size() - targetStart));
            const bool keep = collected.size() == 1 && collected.front().GetSourcePOS() > kWholeSentencePartOfSpeech;
            whole.SetSourcePOS(keep ? collected.front().GetSourcePOS() : 0);
            whole.SetDictId(keep ? collected.front().GetDictId() : kNoDictionaryId);
            whole.SetTargetPOS(kWholeSentencePartOfSpeech + (preEditApplied ? 1 : 0) +
                               (postEditApplied ? 2 : 0));
            whole.SetDictWordLen(static_cast<std::uint32_t>(-1));
            alignment->push_back(std::move(whole));
        } else {
            for (SharedWordEntry& entry : collected) alignment->push_back(std::move(entry));
        }
    }
    out = std::move(final);
}

std::vector<AlternateWordRecord> DivedezEngineWrapper::AlternateWords(int sentenceIndex,
                                                                      std::u16string_view sentence,
                                                                      std::size_t position,
                                                                      int chosen) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    const std::string narrow = Narrow(sentence);
    Check(c.mt_set_src(VMT_CONTEXT, narrow.c_str()));
    VendorSentenceResult results[4]{};
    int count = 0;
    Check(c.mt_exc_trans_mx(VMT_CONTEXT, 0, results, 4, &count));
    std::vector<AlternateWordRecord> records;
    if (sentenceIndex < 0 || sentenceIndex >= count || sentenceIndex >= 4) return records;
    const VendorSentenceResult& result = results[sentenceIndex];
    if (IsEmpty(result.source)) return records;

    const std::u16string fullWidth = FullWidthWide(narrow);
    WalkSourceWords(result, sentence, fullWidth, 0,
                    [&](const VendorSourceWord& word, std::size_t start, std::size_t) {
        if (start != position) return true;
        const std::u16string wordText = Wide(word.text);
        const auto partOfSpeech = PartOfSpeechCodeOfLabel(Wide(word.partOfSpeech));
        const VendorTargetWord* target = result.targetWords;
        while (target != nullptr && target->text != nullptr && target->sourceWordId != word.wordId) ++target;
        const bool hasTarget = target != nullptr && target->text != nullptr;
        if (hasTarget) {
            records.push_back({wordText, Wide(target->text), partOfSpeech, 0, 0,
                               static_cast<std::int32_t>(DictionaryIdOfInformation(
                                   target->dictionaryInformation, result.dictionaryTags)),
                               1});
        }
        const VendorWordCandidate* candidates = nullptr;
        Check(c.mt_get_twcand_mx(VMT_CONTEXT, sentenceIndex, word.wordId, &candidates));
        for (int i = 1; candidates != nullptr && candidates[i - 1].text != nullptr; ++i) {
            const VendorWordCandidate& candidate = candidates[i - 1];
            if (i == chosen) {
                Check(c.mt_memorize_tw_preference(
                    VMT_CONTEXT, 0, word.learningValue, word.partOfSpeech,
                    hasTarget ? target->learningValue1 : 0, hasTarget ? target->learningValue2 : 0,
                    candidate.learningValue1, candidate.learningValue2, 0));
                break;
            }
            records.push_back({wordText, Wide(candidate.text), partOfSpeech, 0, 0,
                               static_cast<std::int32_t>(DictionaryIdOfInformation(
                                   candidate.dictionaryInformation, result.dictionaryTags)),
                               1});
        }
        return false;
    });
    return records;
}

void DivedezEngineWrapper::GetAlternateTranslations(std::size_t maximum, std::u16string_view sentence,
                                                    std::vector<std::u16string>& translations,
                                                    std::vector<std::vector<SharedWordEntry>>& alignments) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    std::u16string preEdited;
    const bool preEditApplied = preEdit_.ApplyPreEditRules(sentence, preEdited);
    const std::u16string_view edited = preEditApplied ? std::u16string_view(preEdited) : sentence;
    // The markers are replaced character by character, as for a translation:
    // a marker's bytes inside two characters (ヤｰ) are no marker.
    const std::string narrow = WithVendorMarkers(Narrow(edited));
    Check(c.mt_set_src(VMT_CONTEXT, narrow.c_str()));
    VendorSentenceResult results[4]{};
    int count = 0;
    Check(c.mt_exc_trans_mx(VMT_CONTEXT, 0, results, static_cast<int>(std::min<std::size_t>(maximum, 4)), &count));
    count = std::clamp(count, 0, 4);
    for (int i = 1; i < count; ++i) {
        std::vector<SharedWordEntry> alignment;
        std::u16string translation = ConvertSentenceResult(edited, narrow, i, results[i], &alignment);
        if (translation.empty()) continue;
        std::u16string postEdited;
        const bool postEditApplied = postEdit_.ApplyPostEditRules(edited, translation, postEdited);
        translations.push_back(postEditApplied ? std::move(postEdited) : std::move(translation));
        if (preEditApplied || postEditApplied) alignment.clear();
        alignments.push_back(std::move(alignment));
    }
}

}  // namespace pennaro::je
