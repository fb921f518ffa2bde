#include "engine/je/service/SentenceLexer.h"

#include "engine/common/PipelineStages.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/markup/SgmlCatalog.h"
#include "engine/je/markup/MarkupSentenceChains.h"
#include "engine/je/service/DivedezChainFilters.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {
namespace {

// Past this many characters before a new sentence's mark, the oldest
// kDiscardedCharacters go.
constexpr std::size_t kKeptCharacters = 4000;
constexpr std::size_t kDiscardedCharacters = 2000;

// One Word token per character of the stream, then EOF.
class ProducerFromInputCharStream : public Producer {
  public:
    explicit ProducerFromInputCharStream(SentenceLexer::InputCharStream& stream) : stream_(stream) {}

    TokenId& Produce(TokenId& out) override {
        const char16_t c = stream_.GetChar();
        if (c == 0) return out = Allocator()->NewToken(TokenType::Eof);
        out = Allocator()->NewToken(TokenType::Word);
        TextTable()->Put(out, std::u16string_view(&c, 1));
        return out;
    }

  private:
    SentenceLexer::InputCharStream& stream_;
};

}  // namespace

char16_t SentenceLexer::InputCharStream::GetChar() {
    if (readPosition_ >= buffer_.size()) Fill();
    if (readPosition_ >= buffer_.size()) return 0;
    return buffer_[readPosition_++];
}

void SentenceLexer::InputCharStream::MarkStart() {
    mark_ = readPosition_;
    if (readPosition_ > kKeptCharacters) {
        buffer_.erase(0, kDiscardedCharacters);
        mark_ -= kDiscardedCharacters;
        readPosition_ -= kDiscardedCharacters;
    }
}

void SentenceLexer::InputCharStream::SeekFromMark(std::size_t count) {
    mark_ += count;
    readPosition_ = mark_;
}

SentenceLexer::InputCharStreamFromDispatch::InputCharStreamFromDispatch(IDispatch* source)
    : source_(source) {
    if (!source_) throw static_cast<long>(E_INVALIDARG);
}

void SentenceLexer::InputCharStreamFromDispatch::Fill() {
    Bstr text;
    ComPtr<IPOSSettingTranslationSource> sentences;
    ComPtr<ITranslationSource> characters;
    HRESULT hr = S_OK;
    if (SUCCEEDED(source_->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
        sentences) {
        Variant starts, lengths, parts;
        hr = sentences->ReadSentence(&text, &starts, &lengths, &parts);
    } else if (SUCCEEDED(source_->QueryInterface(IidOf<ITranslationSource>(), characters.AsOutVoid())) &&
               characters) {
        hr = characters->ReadCharacters(&text);
    } else {
        throw static_cast<long>(E_NOINTERFACE);
    }
    if (FAILED(hr)) throw static_cast<long>(hr);
    const std::u16string_view read = BstrView(text.Get());
    buffer_.append(read.substr(0, read.find(u'\0')));
}

SentenceLexer::SentenceLexer(IDispatch* preferences, IDispatch* errorInterface)
    : preferences_(preferences), errorInterface_(errorInterface) {}

std::unique_ptr<SentenceLexer::InputCharStream> SentenceLexer::OpenSourceStream(IDispatch* source,
                                                                                std::size_t skip) {
    auto stream = std::make_unique<InputCharStreamFromDispatch>(source);
    for (std::size_t i = 0; i < skip && stream->GetChar() != 0; ++i) {
    }
    stream->MarkStart();
    return stream;
}

std::u16string SentenceLexer::ReadNextSentence(InputCharStream& stream) {
    stream.MarkStart();
    const PreferencesAccessor preferences(preferences_.Get());
    std::u16string sentence;
    if (preferences.GetBoolPreference("HTML")) {
        sentence = ReadMarkupSentence(stream, "builtin://HTMLMarkup");
    } else if (preferences.GetBoolPreference("SGML")) {
        sentence = ReadMarkupSentence(stream, SchemeURLForDocType(preferences.GetPreferenceW(u"SGMLPublicDocTypeID")));
    } else {
        sentence = ReadPlainSentence(stream);
    }
    stream.SeekFromMark(sentence.size());
    return sentence;
}

std::u16string SentenceLexer::ReadPlainSentence(InputCharStream& stream) {
    std::u16string text;
    // 0 .. 4: how much of CR LF CR LF the last characters read were.
    int paragraphEnd = 0;
    while (text.size() < kPlainSentenceLookAhead && paragraphEnd < 4) {
        const char16_t c = stream.GetChar();
        if (c == 0) break;
        text.push_back(c);
        const bool cr = c == u'\r';
        const bool lf = c == u'\n';
        switch (paragraphEnd) {
            case 0: paragraphEnd = cr ? 1 : 0; break;
            case 1: paragraphEnd = lf ? 2 : 0; break;
            case 2: paragraphEnd = cr ? 3 : 0; break;
            case 3: paragraphEnd = lf ? 4 : 0; break;
        }
    }
    if (text.empty()) throw EOFException();
    std::u16string sentence;
    {
        VendorEngineLock holder(preferences_.Get());
        sentence = holder.FirstSentence(text);
    }
    // A sentence the library could not place is the whole run; the stream
    // always moves on.
    if (sentence.empty() || sentence.size() > text.size()) sentence = std::move(text);
    charactersConsumed_ += static_cast<std::uint32_t>(sentence.size());
    return sentence;
}

std::u16string SentenceLexer::ReadMarkupSentence(InputCharStream& stream, const std::string& schemeName) {
    ProducerFromInputCharStream characters(stream);
    SGMLEOSDetectorChain chain(&characters, schemeName, preferences_.Get(), errorInterface_.Get());
    DivedezSentenceEnder ender(chain.HTMLSentenceEnderStage(), &chain.TokenIds(), &chain.TokenTexts(),
                               preferences_.Get(), errorInterface_.Get());
    chain.SetSentenceEnder(&ender);
    std::u16string sentence = chain.GrabSentence();
    if (sentence.empty()) throw EOFException();
    return sentence;
}

std::vector<TokenId> SentenceLexer::NextSentenceTokens(Producer& upstream, std::vector<TokenId>& pending) {
    const TokenTextTable* texts = upstream.TextTable();
    const auto textOf = [texts](TokenId token) {
        return texts != nullptr && IsTextTokenType(TokenTypeOf(token)) ? texts->TextOf(token) : std::u16string_view();
    };
    const auto hasText = [](std::u16string_view text) {
        for (char16_t c : text) {
            if (!IsWideSpace(c)) return true;
        }
        return false;
    };
    std::vector<TokenId> working;
    bool textSeen = false;
    std::size_t fromPending = 0;
    for (;;) {
        TokenId token = kNoTokenId;
        if (fromPending < pending.size()) {
            token = pending[fromPending++];
        } else {
            upstream.Produce(token);
        }
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::EndOfSentence && !textSeen) continue;
        working.push_back(token);
        if (hasText(textOf(token))) textSeen = true;
        if (type == TokenType::EndOfSentence || type == TokenType::Eof) break;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(fromPending));

    std::u16string text;
    for (TokenId token : working) text += textOf(token);
    std::size_t take = working.size();
    if (hasText(text)) {
        InputCharStreamFromString stream(text);
        const std::size_t length = ReadPlainSentence(stream).size();
        std::size_t reached = 0;
        for (std::size_t i = 0; i < working.size(); ++i) {
            reached += textOf(working[i]).size();
            if (reached >= length) {
                take = i + 1;
                break;
            }
        }
    } else if (working.empty()) {
        throw EOFException();
    }
    pending.insert(pending.begin(), working.begin() + static_cast<std::ptrdiff_t>(take), working.end());
    working.resize(take);
    return working;
}

}  // namespace pennaro::je
