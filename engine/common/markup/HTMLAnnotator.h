#pragma once
// Puts markup back around translated text. For each translated token it
// finds the source tokens it translates (through the translator's word
// records), asks the HTMLState which elements were open there, and closes
// and opens elements so that the token stands inside the same elements as
// its source (all of them, for a word of several source words). Markup that reaches it inside a sentence is dropped: the state
// alone decides where markup goes. Open elements carry over from sentence to
// sentence; empty markup (IMG, BR, references, comments) is put out once.
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/WordAlignmentStore.h"

namespace pennaro {

class HTMLAnnotator : public Filter {
public:
    HTMLAnnotator(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                  TokenTextTable* texts, const WordAlignmentStore* records, HTMLState* state);

    TokenId& Produce(TokenId& out) override;

    // Takes the given elements as open in the output (the state's current open
    // elements at the start); a last token that is not markup is dropped.
    virtual void SetOpenMarkup(const std::vector<TokenId>& open);
    // Called after each sentence; nothing to do here.
    virtual void RestoreOpenMarkup() {}

    const std::vector<TokenId>& OpenMarkup() const { return open_; }

protected:
    void ProcessSentence();
    // Lets empty markup already put out come out again.
    void ForgetEmittedMarkup() { emitted_.clear(); }

private:
    static bool IsSentenceEnd(TokenId token);
    bool IsMarkup(TokenId token, MarkupKind* kind = nullptr) const;
    bool IsEmptyMarkup(TokenId token) const;
    TokenId SourceOf(TokenId translated) const;
    std::vector<TokenId> SourcesOf(TokenId translated) const;
    void PlaceSentence(TokenId end);
    // Closes the elements of the output not open at the token's place and,
    // with openToo, opens those open there.
    void MoveTo(TokenId token, bool openToo = true);
    std::vector<TokenId> Normalised(const std::vector<TokenId>& elements) const;
    void PutOut(TokenId token);
    void PutEmptyMarkupOpenAt(TokenId endTag);
    void FinishSentence(TokenId end);

    const SGMLMarkupTags* tags_;
    const WordAlignmentStore* records_;
    HTMLState* state_;
    const std::vector<WordAlignment>* sentenceRecords_ = nullptr;
    std::deque<TokenId> input_;
    std::vector<TokenId> buffer_;
    std::deque<TokenId> output_;
    std::vector<TokenId> open_;
    std::set<std::uint32_t> emitted_;
};

}  // namespace pennaro
