// Feeds chunks of arbitrary text, with line ends, NULs and e-mail prefixes
// placed anywhere and arbitrary part-of-speech arrays, through the reader of
// the caller's text. Every character must reach the token stream exactly
// once, in order, except where reading changes it on purpose: CR LF folded to
// LF, a lone CR read as LF, an e-mail prefix blanked, a NUL in a chunk read
// as a blank and a sentence cut at its NUL. Every marker opened is closed,
// inner ones before outer ones of the same kind count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeTranslationSources.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TextOffsetAdjuster.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/ProducerFromITranslationSource.h"

namespace {

using namespace pennaro;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Mostly characters that matter to reading, sometimes any 16-bit unit.
char16_t Character(Input& in) {
    static constexpr char16_t kCommon[] = {u'a', u'b', u' ', u'\r', u'\n', u'\0', u'>', u'-'};
    const std::uint8_t pick = in.Byte();
    if (pick < 0xF0) return kCommon[pick % 8];
    return static_cast<char16_t>(in.Byte() | (in.Byte() << 8));
}

const std::u16string kNames[] = {u"Noun", u"Verb", u"Noun Phrase", u"Untranslated", u"Other", u""};

void Fail(const char* what) {
    (void)what;
    std::abort();
}

std::u16string BlankPrefixes(std::u16string text) {
    bool lineStart = true;
    for (char16_t& c : text) {
        if (lineStart && (c == u' ' || c == u'-' || c == u'>')) {
            c = u' ';
            continue;
        }
        lineStart = c == u'\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t flags = in.Byte();
    const bool sentences = flags & 1;
    const bool email = flags & 2;
    const bool perChunk = flags & 4;

    auto characterSource = testing::MakeObject<testing::FakeCharacterSource>();
    auto sentenceSource = testing::MakeObject<testing::FakeSentenceSource>();
    std::u16string expected;
    for (int chunks = 0; chunks < 16 && !in.Empty(); ++chunks) {
        std::u16string chunk;
        const std::size_t length = in.Byte() % 48;
        for (std::size_t i = 0; i < length; ++i) chunk.push_back(Character(in));
        if (chunk.empty()) continue;  // an empty text would end the source
        std::u16string read = chunk;
        if (sentences) {
            read = read.substr(0, read.find(u'\0'));
            if (read.empty()) continue;
            testing::FakeSentence sentence{chunk, {}};
            const std::uint8_t shape = in.Byte();
            const ULONG count = shape % 5;
            std::vector<ULONG> starts, lengths;
            std::vector<std::u16string> names;
            for (ULONG i = 0; i < count; ++i) {
                starts.push_back(in.Byte() % 50);
                lengths.push_back(in.Byte() % 50);
                names.push_back(kNames[in.Byte() % 6]);
            }
            if (shape & 0x08 && !names.empty()) names.pop_back();  // unequal counts
            if (count > 0) {
                testing::PutNumbers(sentence.arrays.starts, shape & 0x10 ? VT_UI4 : VT_I4, starts);
                testing::PutNumbers(sentence.arrays.lengths, shape & 0x20 ? VT_I2 : VT_UI4, lengths);
                testing::PutNames(sentence.arrays.names, names, shape & 0x40);
            }
            sentenceSource->sentences.push_back(std::move(sentence));
        } else {
            for (char16_t& c : read) {
                if (c == u'\0') c = u' ';
            }
            characterSource->chunks.push_back(chunk);
        }
        if (email) read = BlankPrefixes(read);
        TextOffsetAdjuster none;
        expected += ConvertCrLfToLf(read, none);
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    IUnknown* source = sentences ? static_cast<IUnknown*>(sentenceSource.Get())
                                 : static_cast<IUnknown*>(characterSource.Get());
    EJProducerFromITranslationSource producer(source, &allocator, perChunk);
    producer.SetTokenTextTable(&texts);
    producer.SetHandleEMailPrefixes(email);

    std::u16string got;
    std::vector<int> open(70, 0);
    for (;;) {
        TokenId id = 0;
        producer.Produce(id);
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) break;
        if (type == TokenType::Word) {
            const std::u16string_view text = texts.TextOf(id);
            if (text.size() != 1) Fail("one character per token");
            got += text;
        } else if (IsPOSMarkerStart(type)) {
            ++open[type];
        } else if (IsPOSMarkerEnd(type)) {
            if (--open[type - 1] < 0) Fail("end marker before its begin marker");
        } else if (type != TokenType::EndOfSentence) {
            Fail("unexpected token type");
        }
    }
    if (got != expected) Fail("characters lost, added or moved");
    for (int count : open) {
        if (count != 0) Fail("marker left open");
    }
    if (producer.CharactersProduced() != static_cast<std::int32_t>(expected.size())) {
        Fail("characters read miscounted");
    }
    return 0;
}
