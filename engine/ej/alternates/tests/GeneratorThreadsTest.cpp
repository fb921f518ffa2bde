// Two clients asking for alternate words at once, for different sentences,
// over one shared compiled dictionary: each generator keeps its own stack,
// candidates and analyses, so each always gets the alternates of its word.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/ej/alternates/AlternateWordsGenerator.h"
#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/alternates/tests/WordFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

constexpr int kRounds = 200;

class TextSink final : public AlternateSink {
  public:
    void AddAlternate(const Alternate& alternate, std::unique_ptr<TranslationChoice>) override {
        texts.push_back(alternate.targetText);
    }
    std::vector<std::string> texts;
};

struct Sentence {
    const char* english;
    const char* japanese;
    const char* japanesePOS;
    std::uint16_t length;
    const char* category;
    std::vector<std::string> expected;  // UTF-8
};

// The number of rounds whose alternates, or whose match of the sentence's
// own word, were not as expected.
int GenerateRepeatedly(const AlternateWordsContext& context, const Sentence& sentence) {
    AltWordInfo info = test::WordInfo(sentence.japanesePOS, sentence.length);
    info.sourcePOS =
        static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName(sentence.category)));
    const std::string word = test::Sjis(sentence.japanese);
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        TextSink sink;
        const auto generator =
            CreateAlternateWordsGenerator(sentence.english, word, info, context, sink);
        std::vector<std::string> texts;
        for (const std::string& text : sink.texts) texts.push_back(test::Utf8(text));
        if (texts != sentence.expected ||
            !MatchWord(sentence.english, word, info, false, true, *generator))
            ++wrong;
    }
    return wrong;
}

TEST(GeneratorThreads, EachClientGetsTheAlternatesOfItsWord) {
    const Dictionary_EX dictionary =
        test::BuildWordDictionary(test::FixtureKind::Compiled, test::StandardWords());
    const AlternateWordsContext context{{dictionary}, 2, pennaro::testing::ShippedTables()};
    const Sentence look{"look", "引いた", "VCk", 4, "VI01", {"引く", "探す", "覗く"}};
    const Sentence book{"book", "本", "N", 3, "N", {"本", "書籍", "帳簿"}};
    int lookWrong = -1, bookWrong = -1;
    std::thread first([&] { lookWrong = GenerateRepeatedly(context, look); });
    std::thread second([&] { bookWrong = GenerateRepeatedly(context, book); });
    first.join();
    second.join();
    EXPECT_EQ(lookWrong, 0);
    EXPECT_EQ(bookWrong, 0);
}

}  // namespace
}  // namespace pennaro
