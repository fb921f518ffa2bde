// Random markup-like pages through the HTML sentence ender, the state
// recorder, a translator that reverses the words of each sentence, and the
// annotator: no exception escapes, the chain ends its text, every word comes
// out once, empty markup at most once, and every tag put out is one of the
// page or an end tag of an element the page had. The same text cut at "|"
// starts a state afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/common/TokenListProducer.h"
#include "engine/common/markup/HTMLAnnotator.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/tests/HTMLChainTestSupport.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace {

using namespace pennaro;
using markup_test::Html;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::u16string UpperName(std::u16string_view text) {
    std::u16string name;
    MarkupKind kind{};
    if (!Html().Classify(text, &name, &kind)) return {};
    for (char16_t& c : name) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);
    markup_test::Chain chain;
    Html().SetTokenTexts(&chain.texts);

    // Context pieces.
    {
        std::vector<std::u16string> pieces;
        std::u16string piece;
        for (char c : page) {
            if (c == '|') {
                pieces.push_back(piece);
                piece.clear();
            } else {
                piece += static_cast<unsigned char>(c);
            }
        }
        pieces.push_back(piece);
        HTMLState state(&Html(), &chain.texts, &chain.allocator);
        state.Reset(pieces);
        state.GetOpenTagTexts();
        state.GetCurrentOpenElements();
    }

    std::vector<TokenId> ids = chain.Cut(page);
    ids.push_back(chain.Make(TokenType::EndOfSentence, u""));
    std::multiset<std::u16string> words;
    std::set<std::uint32_t> markupSerials;
    std::set<std::u16string> names;
    for (TokenId id : ids) {
        if (TokenTypeOf(id) == TokenType::Word) words.emplace(chain.texts.TextOf(id));
        if (Html().IsMarkupToken(id)) {
            markupSerials.insert(TokenSerialOf(id));
            names.insert(UpperName(chain.texts.TextOf(id)));
        }
    }

    TokenListProducer source(ids);
    HTMLSentenceEnder ender(&source, &Html(), &chain.allocator, &chain.texts);
    HTMLState state(&Html(), &chain.texts, &chain.allocator);
    HTMLStateRecorder recorder(&ender, &Html(), &chain.allocator, &chain.texts, &state);
    markup_test::AlignmentMap store;
    markup_test::TranslatorDouble translator(&recorder, &chain, &store);
    HTMLAnnotator annotator(&translator, &Html(), &chain.allocator, &chain.texts, &store, &state);
    annotator.SetOpenMarkup(state.GetCurrentOpenElements());

    const std::vector<TokenId> out = markup_test::Drain(annotator, 16 * (ids.size() + 16));
    Check(TokenTypeOf(out.back()) == TokenType::Eof);

    std::multiset<std::u16string> outWords;
    std::map<std::uint32_t, int> empties;
    for (TokenId id : out) {
        if (TokenTypeOf(id) == TokenType::Word) outWords.emplace(chain.texts.TextOf(id));
        if (!Html().IsMarkupToken(id)) continue;
        const std::u16string_view text = chain.texts.TextOf(id);
        if (markupSerials.count(TokenSerialOf(id)) == 0) {
            // Made here: only an end tag of an element the page had.
            Check(TokenTypeOf(id) == MarkupTokenType::SGMLEndTag);
            Check(names.count(UpperName(text)) != 0);
        }
        if (Html().IsEmpty(text)) Check(++empties[TokenSerialOf(id)] == 1);
    }
    Check(outWords == words);
    return 0;
}
