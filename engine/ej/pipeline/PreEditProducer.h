#pragma once
// The pre-edit stage of the E-to-J chains, in front of the translator: the
// user's pre-edit rules rewrite the English of each sentence before it is
// translated.
//
// It gathers one sentence at a time (up to its EndOfSentence) and applies
// the rules to each segment of the sentence's text between markup tokens
// (tags and references are never edited). When a rule changed a segment, the
// whole sentence is replaced: the edited segments are cut into tokens again
// by the token detector, every token of the sentence (unchanged segments and
// markup included) is made anew with a new id, the old tokens' texts and
// sentence entry are dropped, the new tokens are recorded as the new end's
// sentence, and the sentence's length before the edit (in the chain's
// characters; the sink turns it into the caller's units, where a CR LF read
// as one line feed counts two) is recorded under the new end for the sink.
//
// In the markup chains a token that stands for more than its text (a word
// holding character references, a folded no-translate region) is never
// edited either: like markup it ends a segment, and a remade sentence gives
// its new token the old one's recorded tokens, so the page's references and
// folded regions come out as written. The length before the edit counts
// them as written.
//
// Never edited: a sentence with part-of-speech markers, and one holding a
// selection region (the alternate chains vary the phrase at those markers'
// offsets, which an edit would move). Without rules loaded every token
// passes unchanged. Tokens after the last sentence end (before EOF, a cancel
// or a skipped sentence) pass unchanged. Detector and allocation failures
// are thrown to the chain.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/PrePostTranslateEditor.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/PreEditLengths.h"
#include "engine/ej/service/DecorePrefs.h"

namespace pennaro {

class PreEditProducer : public Filter {
public:
    // The allocator and text table come with the chain's linking.
    PreEditProducer(SentenceTokensDatabase* sentenceTokens, PreEditLengths* preEditLengths,
                    const DecorePrefs& prefs, const CoreTables& tables);

    // Loads the rule file; active when it could be read (also without any
    // rule in it). An empty path or a file that cannot be read leaves the
    // stage inactive. Answers whether it is active.
    bool LoadRules(const std::string& path);
    bool Active() const { return active_; }
    // The markup chains' reference and no-translate tables (either may be
    // null; plain chains have neither).
    void SetCompoundTokens(CompoundTokenDatabase* references, CompoundTokenDatabase* noTranslate) {
        references_ = references;
        noTranslate_ = noTranslate;
    }

    TokenId& Produce(TokenId& out) override;

private:
    // A token of the replacement: its type and text, and the token it is
    // remade from (none for a token of edited text).
    struct NewToken {
        unsigned type;
        std::u16string text;
        TokenId from = kNoTokenId;
    };
    using TokenPairs = std::vector<NewToken>;

    void Fill();
    // The sentence (its end last) goes on as it came, or replaced.
    void HandOn();
    bool Editable() const;
    bool EditSegment(const std::vector<TokenId>& ids, const std::u16string& text,
                     TokenPairs& result);
    void Replace(const TokenPairs& pairs, const std::u16string& fullText);
    bool HoldsRecordedTokens(TokenId token) const;

    SentenceTokensDatabase* sentenceTokens_;
    PreEditLengths* preEditLengths_;
    CompoundTokenDatabase* references_ = nullptr;
    CompoundTokenDatabase* noTranslate_ = nullptr;
    DecorePrefs prefs_;
    CoreTables tables_;
    PrePostTranslateEditor rules_;
    std::vector<TokenId> sentence_;
    std::deque<TokenId> output_;
    bool active_ = false;
};

}  // namespace pennaro
