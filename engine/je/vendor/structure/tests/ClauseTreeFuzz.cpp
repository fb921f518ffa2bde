// Any text as a Japanese sentence through the clause tree and English
// generation (over the sample dictionary): the tree is built and the English
// made without failing, and every English word points at a source word of
// the transfer or is one the generator added.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"
#include "engine/je/vendor/structure/ClauseBuilder.h"
#include "platform/text/CodePage.h"

namespace {

using namespace pennaro;
using namespace pennaro::je;

const ClauseRules& Rules() {
    static const ClauseRules rules = [] {
        std::ifstream in(PENNARO_JE_RULE_SOURCE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ParseClauseRuleSource(bytes.str());
    }();
    return rules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static JapaneseAnalyzer analyzer;
    const std::string utf8(reinterpret_cast<const char*>(data), size);
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    if (!wide) return 0;
    const auto cp932 = EncodeCodePage(*wide, kCodePageShiftJis);
    if (!cp932) return 0;
    const SourceSentence sentence = NextSentence(*cp932, 0);
    if (sentence.normalised.empty()) return 0;
    const std::vector<JapaneseWord> words = analyzer.Words(sentence.normalised);
    const SentenceTransfer transfer = TransferWords(words, testing::SampleDictionaries(), {});
    const Clause tree = BuildClauseTree(words, ChunkWords(words, &analyzer), transfer, Rules());
    for (const bool technical : {false, true}) {
        StructureOptions structure;
        structure.technical = technical;
        const Clause again = BuildClauseTree(words, ChunkWords(words, &analyzer), transfer, Rules(), structure);
        GenerationOptions options;
        options.listItem = technical ? GenerationOptions::ListItem::kGerund : GenerationOptions::ListItem::kImperative;
        options.clauseDelimiter = technical ? GenerationOptions::ClauseDelimiter::kSemicolon
                                            : GenerationOptions::ClauseDelimiter::kNone;
        for (const Clause* t : {&tree, &again})
            for (const TargetPiece& piece : GenerateEnglish(*t, Rules(), EnglishForms(&testing::SampleIndex()), options))
                if (piece.source != kAddedWord && piece.source >= transfer.words.size()) std::abort();
    }
    return 0;
}
