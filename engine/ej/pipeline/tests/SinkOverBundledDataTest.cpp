// A chain over the bundled data written to a caller's sink: the sentences
// arrive one by one, and the alignment's spans select the words that
// translate each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BundledCoreTest.h"
#include "FakeTranslationSinks.h"
#include "FakeTranslationSources.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/pipeline/TerminalConsumerFromITranslationSink.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

using testing::FakeCharacterSource;
using testing::FancySink;
using testing::MakeObject;
using testing::SinkCall;

// The plain chain's shape: the caller's text read by the chain's reader and
// written by the sink writer, the basic stages between them.
class SinkChain : public BasicTranslator {
public:
    SinkChain(IUnknown* source, IUnknown* sink, const DecorePrefs& prefs, const CoreTables& tables)
        : BasicTranslator(&reader, &writer, prefs, tables),
          reader(source, &Allocator(), false),
          writer({}, sink, nullptr, &TextTable(), &reader, nullptr,
                 [this] { ApplyCoreOptions(); }, nullptr) {
        writer.SetWordRecords(&Alignments());
        writer.SetSentenceTokens(&SentenceTokens());
        writer.SetMatchKinds(&MemoryMatches());
    }

    EJProducerFromITranslationSource reader;
    TerminalConsumerFromITranslationSink writer;
};

class SinkOverBundledDataTest : public testing::BundledCoreTest {};

// The source and target texts of every word of a call, as pairs.
std::vector<std::pair<std::u16string, std::u16string>> WordPairs(const SinkCall& call,
                                                                 const std::u16string& source) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (const SharedWordEntry& entry : call.alignment.entries) {
        for (const TextSpan& from : entry.sourceSpans) {
            for (const TextSpan& to : entry.targetSpans) {
                EXPECT_LE(from.start + from.length, source.size());
                EXPECT_LE(to.start + to.length, call.text.size());
                pairs.emplace_back(source.substr(from.start, from.length),
                                   call.text.substr(to.start, to.length));
            }
        }
    }
    return pairs;
}

// The Japanese that the English word is aligned with (every target span of
// the entries whose source span selects exactly that word).
std::vector<std::u16string> AlignedWith(
    const std::vector<std::pair<std::u16string, std::u16string>>& pairs,
    std::u16string_view english) {
    std::vector<std::u16string> japanese;
    for (const auto& [from, to] : pairs)
        if (from == english) japanese.push_back(to);
    return japanese;
}

TEST_F(SinkOverBundledDataTest, TwoSentencesWithTheirWordsAligned) {
    const std::u16string text = u"I read a book. She reads.";
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {text};
    auto sink = MakeObject<FancySink>();
    const CoreTables tables = Tables();
    SinkChain chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()),
                    DefaultDecorePrefs(data_->dictionaries), tables);
    chain.Run();

    ASSERT_EQ(sink->calls.size(), 2u);
    // The sentences take up the caller's text between them.
    const std::size_t first = static_cast<std::size_t>(sink->calls[0].inputTextConsumed);
    const std::size_t second = static_cast<std::size_t>(sink->calls[1].inputTextConsumed);
    EXPECT_EQ(first + second, text.size());
    const std::u16string firstSource = text.substr(0, first);
    const std::u16string secondSource = text.substr(first, second);

    const auto firstPairs = WordPairs(sink->calls[0], firstSource);
    const auto secondPairs = WordPairs(sink->calls[1], secondSource);
    EXPECT_EQ(AlignedWith(firstPairs, u"book"), std::vector<std::u16string>{u"本"});
    // The verb is aligned in both sentences with 読む in its tense (read
    // with no sign of the present is past), which each translation holds.
    const auto read = AlignedWith(firstPairs, u"read");
    const auto reads = AlignedWith(secondPairs, u"reads");
    EXPECT_EQ(read, std::vector<std::u16string>{u"読みました"});
    EXPECT_EQ(reads, std::vector<std::u16string>{u"読みます"});
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(sink->calls[0].text.find(read[0]), std::u16string::npos);
    EXPECT_NE(sink->calls[1].text.find(reads[0]), std::u16string::npos);
    EXPECT_EQ(chain.writer.CharactersDone(), static_cast<std::int32_t>(text.size()));
}

}  // namespace
}  // namespace pennaro
