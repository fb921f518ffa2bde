#pragma once
// The translation memories a job consults before the core: exact lookups by
// sentence and style and a similar-sentence search. The archive lookups fill
// it per job; with no archive opened it is empty and finds nothing.
#include <array>
#include <cstdint>
#include <string>

namespace pennaro {

// The politeness styles a memory entry keeps a target text for.
inline constexpr std::int32_t kFirstMemoryStyle = 21;  // 21, 22, 23

struct TranslationMemoryEntry {
    std::int16_t dictionaryId = 0;
    // The target text of each style, 21 to 23 in order; empty when the entry
    // has none for that style.
    std::array<std::u16string, 3> targets;

    const std::u16string& TargetFor(std::int32_t style) const;
};

class TranslationMemorySet {
public:
    // Last-match kinds the chain records per sentence.
    static constexpr std::uint32_t kOtherStyleMatch = 3;
    static constexpr std::uint32_t kNoMatch = 4;

    virtual ~TranslationMemorySet() = default;

    virtual bool Empty() const = 0;
    // Forgets what the previous sentence's lookups found.
    virtual void ResetLookup() = 0;
    // `sentence` is code page 932.
    virtual bool FindExact(const std::string& sentence, TranslationMemoryEntry& entry, std::int32_t style) = 0;
    virtual bool FindSimilar(const std::string& sentence, TranslationMemoryEntry& entry, std::int32_t style,
                             std::int32_t similarity) = 0;

    // The first flag lets a miss search for similar sentences and, with the
    // second, other styles be tried; the second lets an entry without a text
    // for the style give another style's text.
    virtual bool SimilarSearch() const = 0;
    virtual bool OtherStyles() const = 0;
    virtual std::int32_t Similarity() const = 0;
    virtual std::uint32_t MatchScore() const = 0;
    virtual std::uint32_t LastMatchKind() const = 0;
    virtual void SetLastMatchKind(std::uint32_t kind) = 0;
};

inline const std::u16string& TranslationMemoryEntry::TargetFor(std::int32_t style) const {
    static const std::u16string kNone;
    const std::int32_t index = style - kFirstMemoryStyle;
    return index >= 0 && index < 3 ? targets[static_cast<std::size_t>(index)] : kNone;
}

}  // namespace pennaro
