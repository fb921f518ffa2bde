#include "engine/ej/pipeline/ArchiveTranslationMemory.h"

#include <algorithm>

#include "engine/ej/archive/TBEDictionary.h"
#include "engine/ej/service/MemoryArchiveStore.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// The entry the translator reads: the archive's number and the match's
// texts by style (21 the third stored translation, 22 the second, 23 the
// first).
TranslationMemoryEntry EntryOf(const TBEMatch& match) {
    TranslationMemoryEntry entry;
    if (match.Archive()) entry.dictionaryId = match.Archive()->Order();
    for (std::int32_t style = kFirstMemoryStyle; style < kFirstMemoryStyle + 3; ++style)
        entry.targets[static_cast<std::size_t>(style - kFirstMemoryStyle)] =
            ConvertCp932ToWideString(TranslationForKind(match, style).c_str());
    return entry;
}

}  // namespace

ArchiveTranslationMemory::ArchiveTranslationMemory(const DecorePrefs& prefs) {
    for (const MemoryArchiveHandle& handle : prefs.archives) {
        auto* archive = dynamic_cast<TBEArchiveBody*>(handle.get());
        if (!archive) continue;
        archives_.push_back(handle);
        archive->Dictionary().Register(context_);
    }
    context_.SetMemoryOptionA(prefs.moreFlags[1] != 0);
    context_.SetMemoryOptionB(prefs.moreFlags[2] != 0);
    context_.ApplySimilarityPreference(prefs.fuzzyStrength);
    context_.SetLastStatus(kNoMatch);
}

ArchiveTranslationMemory::~ArchiveTranslationMemory() { context_.ResetArchives(); }

bool ArchiveTranslationMemory::Empty() const { return context_.Archives().Empty(); }

void ArchiveTranslationMemory::ResetLookup() { context_.ClearMatches(); }

bool ArchiveTranslationMemory::FindExact(const std::string& sentence, TranslationMemoryEntry& entry,
                                         std::int32_t style) {
    TBEMatch match;
    if (!context_.LookupFirst(sentence, match, style, true)) return false;
    entry = EntryOf(match);
    return true;
}

bool ArchiveTranslationMemory::FindSimilar(const std::string& sentence, TranslationMemoryEntry& entry,
                                           std::int32_t style, std::int32_t /*similarity*/) {
    MemoryMatchArray matches;
    if (!context_.FindMatches(sentence, matches, style, context_.MemoryOptionB())) return false;
    entry = EntryOf(matches[0]);
    return true;
}

std::uint32_t ArchiveTranslationMemory::MatchScore() const {
    return static_cast<std::uint32_t>(std::max<std::int32_t>(context_.BestScore(), 0));
}

std::uint32_t ArchiveTranslationMemory::LastMatchKind() const {
    return static_cast<std::uint32_t>(context_.LastStatus());
}

void ArchiveTranslationMemory::SetLastMatchKind(std::uint32_t kind) {
    context_.SetLastStatus(static_cast<std::int32_t>(kind));
}

}  // namespace pennaro
