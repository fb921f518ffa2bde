// Any bytes as a sentence-end rule file: loaded, then evaluated on a fixed
// sentence of words, blanks, ends and punctuation. Loading must account for
// every complete line, and the positions must be sorted, inside the sentence
// and at most one per token and rule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzTimeLimit.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/UserSentenceEndFinder.h"

namespace {

using namespace pennaro;

struct Piece {
    std::uint8_t type;
    const char16_t* text;
};

const Piece kSentence[] = {
    {TokenType::Word, u"Mr"},     {TokenType::Period, u"."},   {TokenType::Space, u" "},
    {TokenType::Word, u"MR"},     {TokenType::Tab, u"\t"},     {TokenType::Word, u"Smith"},
    {TokenType::Word, nullptr},   {TokenType::Word, u"etc"},   {TokenType::Period, u"."},
    {TokenType::EndOfSentence, nullptr}, {TokenType::OpenQuote, u"\""}, {TokenType::Word, u"x"},
    {TokenType::Colon, u":"},     {TokenType::Number, u"1"},  {TokenType::ContinueSentence, nullptr},
    {TokenType::Word, u"\u65E5\u672C"}, {TokenType::QuestionMark, u"?"}, {TokenType::Word, u"etc"},
    {TokenType::Period, u"."},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TokenTextTable texts;
    static std::vector<TokenId> tokens = [] {
        std::vector<TokenId> ids;
        std::uint32_t serial = 0;
        for (const Piece& piece : kSentence) {
            const TokenId id = MakeTokenId(++serial, piece.type);
            if (piece.text != nullptr) texts.Put(id, std::u16string_view(piece.text));
            ids.push_back(id);
        }
        return ids;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    UserSentenceEndFinder finder;
    RuleLoadCounts counts;
    const int rules = finder.LoadFromBytes(bytes, &counts);
    const auto lines = static_cast<int>(SplitRuleFileLines(bytes).size());
    if (rules != counts.loaded || counts.loaded + counts.skipped + counts.rejected != lines) {
        std::abort();
    }
    for (const auto& rule : finder.Rules()) {
        if (rule->beforePattern.empty() || rule->label.empty()) std::abort();
    }

    // Every prefix of the sentence, as the sentence ender hands them on.
    for (std::size_t end = 1; end <= tokens.size(); ++end) {
        const std::vector<TokenId> sentence(tokens.begin(), tokens.begin() + end);
        std::vector<std::size_t> positions;
        bool noEnd = false;
        finder.FindSentenceEnds(texts, sentence, positions, noEnd);
        if (!std::is_sorted(positions.begin(), positions.end())) std::abort();
        if (positions.size() > sentence.size() * finder.Count()) std::abort();
        for (std::size_t p : positions) {
            if (p == 0 || p > sentence.size()) std::abort();
        }
    }
    return 0;
}
