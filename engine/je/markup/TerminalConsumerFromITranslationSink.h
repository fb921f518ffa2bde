#pragma once
// The end of the J-to-E markup chains: pulls the translated tokens and, at
// every EndOfSentence, writes the sentence to the caller's sink object:
// IFancyTranslationSink's WriteSentence with the sentence's source text and
// word alignment when the object offers it (also when it offers
// ITranslationSink too), else ITranslationSink's WriteCharacters.
//
// Texts: a sentence's source is the text of the tokens recorded under its
// end token (references and folded regions as the caller wrote them); a
// fancy sink gets both texts with CR LF line ends and the spans moved to
// match, inputTextConsumed the length of that source. Tokens after the last
// EndOfSentence before EOF are not written (the chain ends such a piece
// itself).
//
// Progress: the progress object's NotificationFrequency is read once; a
// negative one, a failing call or no ISimpleTranslationProgress means no
// reports. Otherwise SourcePosition() goes to NoteBytesProcessed after a
// sentence once the period has passed since the last report (unsigned
// elapsed ticks); a failing report ends the reports.
//
// Once a sentence is written, what the chain kept for it goes: the texts of
// its text tokens (markup stays: the element state refers to it), its entry
// in the sentence-tokens database, its correspondences and its compounds,
// so a page's tables stay as small as its markup whatever its length.
//
// A sink object with neither interface throws E_NOINTERFACE at the first
// sentence; a failing write throws its HRESULT (as `long`s).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceAlignment.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {
class CompoundTokenDatabase;
class MarkupSyntax;
class SentenceTokensDatabase;
class TokenCorrespondenceStore;
}  // namespace pennaro

namespace pennaro::je {

class TerminalConsumerFromITranslationSink : public TerminalConsumer {
  public:
    // sinkObject and progress may be null.
    TerminalConsumerFromITranslationSink(IUnknown* sinkObject, Producer* upstream, TokenTextTable* textTable,
                                         IUnknown* progress);

    // One sentence per call; false at the end of the input.
    bool Consume() override;

    // The chain's tables (each may stay null).
    void SetCompoundDatabase(CompoundTokenDatabase* compounds) { compounds_ = compounds; }
    void SetNoTranslateDatabase(CompoundTokenDatabase* folded) { folded_ = folded; }
    void SetWordCorrespondence(TokenCorrespondenceStore* store) { correspondence_ = store; }
    void SetSentenceTokens(SentenceTokensDatabase* sentences) { sentenceTokens_ = sentences; }
    // The markup whose texts are kept after a sentence (null: none is told apart).
    void SetMarkupSyntax(const MarkupSyntax* markup) { markup_ = markup; }
    // Whether a written sentence's tokens are forgotten (on by default; a
    // chain that writes one sentence again keeps them).
    void SetReleaseWritten(bool release) { releaseWritten_ = release; }

    std::uint32_t CharactersDone() const { return charactersDone_; }
    std::uint32_t ReportPeriod() const { return period_; }

  protected:
    virtual TokenId NextInputToken();
    virtual std::uint32_t SourcePosition() const { return 0; }

    void WriteSentence(const std::vector<TokenId>& tokens);

  private:
    using OffsetMap = std::map<std::uint32_t, TextSpan>;  // serial -> span in the text

    void WriteFancySentence(const std::vector<TokenId>& tokens);
    void AppendTokensText(const std::vector<TokenId>& tokens, std::u16string& text, OffsetMap* map) const;
    void ExpandCompounds(const std::vector<TokenId>& tokens, std::u16string& text, OffsetMap& map) const;
    std::vector<TokenId> SourceTokensOf(TokenId end) const;
    void ReportProgress();
    void ReleaseSentence(const std::vector<TokenId>& tokens);
    void ReleaseToken(TokenId token, int depth);

    ComPtr<ITranslationSink> sink_;
    ComPtr<IFancyTranslationSink> fancySink_;
    ComPtr<ISimpleTranslationProgress> progress_;
    std::uint32_t period_ = 0;
    std::uint32_t lastReport_ = 0;
    std::uint32_t charactersDone_ = 0;
    CompoundTokenDatabase* compounds_ = nullptr;
    CompoundTokenDatabase* folded_ = nullptr;
    TokenCorrespondenceStore* correspondence_ = nullptr;
    SentenceTokensDatabase* sentenceTokens_ = nullptr;
    const MarkupSyntax* markup_ = nullptr;
    bool releaseWritten_ = true;
};

}  // namespace pennaro::je
