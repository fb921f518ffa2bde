#pragma once
// EDICT inverted to English headwords: each gloss that names one English
// word of WordNet becomes a candidate translation of that word, the
// candidates of a headword and category are ranked and the best few kept.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/edict/EdictReader.h"
#include "tools/ejlex/JapaneseWordCosts.h"
#include "tools/ejlex/LexiconModel.h"
#include "tools/ejlex/WordNetReader.h"

namespace pennaro {

enum class EnglishKind { Noun, Verb, Adjective, Adverb };

// What an EDICT part-of-speech tag makes of a word: the English kind of its
// glosses and the Japanese part of speech of the translation. A noun marked
// vs also gives a verb (勉強 + su).
struct EdictPosMapping {
    EnglishKind kind;
    const char* japanese;  // name in the Japanese part-of-speech list
    bool addSu = false;    // the translation is the noun followed by "su"
    bool inKana = false;   // written from the reading (来る as ku)
};
std::optional<EdictPosMapping> MapEdictPos(std::string_view tag);

// The English headword a gloss names for a kind, or none: "to go" gives
// "go" for a verb; parenthesised remarks are dropped (the gloss is then not
// exact); the result must be one word of letters (with inner hyphens,
// apostrophes or periods). A leading article goes ("the world" names
// world), the gloss then not exact.
struct CleanedGloss {
    std::string headword;
    bool exact = false;  // the gloss was the word and nothing else
};
std::optional<CleanedGloss> CleanGloss(std::string_view gloss, EnglishKind kind);

struct ImportOptions {
    // Per headword and category: enough that the everyday word is among them
    // when a commoner but odd one ranks first.
    std::size_t maxParaphrases = 5;
};

struct ImportStats {
    std::size_t candidates = 0;
    std::size_t notInWordNet = 0;    // glosses naming no WordNet word of their kind
    std::size_t notConvertible = 0;  // Japanese that does not end as its class requires
    std::size_t capped = 0;          // candidates beyond the cap
};

// WordNet's lexicographer files mapped onto semantic atom names: lines
// "noun.person<TAB>human".
std::map<std::string, std::string> ReadLexFileAtoms(std::istream& in);
// The name of a lexicographer file number (lexnames(5WN)), or empty.
std::string_view LexFileName(int number);

class EdictImport {
  public:
    // The word costs rank the translations of a gloss (a commoner word
    // first); without them every word counts as unlisted.
    EdictImport(const WordNet& wordnet, const std::map<std::string, std::string>& lexFileAtoms,
                const JapaneseWordCosts& costs, ImportOptions options = {})
        : wordnet_(wordnet), atoms_(lexFileAtoms), costs_(&costs), options_(options) {}
    EdictImport(const WordNet& wordnet, const std::map<std::string, std::string>& lexFileAtoms,
                ImportOptions options = {})
        : EdictImport(wordnet, lexFileAtoms, NoCosts(), options) {}

    // Adds the translations of the entries to the lexicon: one leader fine
    // part of speech per headword and category.
    void Import(const std::vector<EdictEntry>& entries, Lexicon& lexicon);
    const ImportStats& Stats() const { return stats_; }

    // Fine part of speech weights of a headword's categories that are met
    // less often than its most frequent one.
    static constexpr int kCloseCategoryWeight = -1024;
    static constexpr int kRareCategoryWeight = -2048;

  private:
    void WeighCategories(const std::string& headword, LexEntry& entry) const;
    // Whether tagged text met the word as a verb at least as often as as any
    // other part of speech: a word that is not, and has no verb translations
    // of its own, gets none through the noun it nominalises (long, an
    // adjective first, never 切望する from longing).
    bool MostlyAVerb(const std::string& word) const;
    static const JapaneseWordCosts& NoCosts() {
        static const JapaneseWordCosts none;
        return none;
    }

    const WordNet& wordnet_;
    const std::map<std::string, std::string>& atoms_;
    const JapaneseWordCosts* costs_;
    ImportOptions options_;
    ImportStats stats_;
};

}  // namespace pennaro
