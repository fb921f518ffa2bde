#include "engine/ej/japanese/EndingPosition.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

struct EndingCase {
    const char* word;    // UTF-8
    const char* ending;  // UTF-8
    size_t position;     // bytes of code page 932
    int skip;
    bool diagnostic;
};

TEST(FindEndingPosition, Table) {
    const EndingCase cases[] = {
        {"書k", "k", 2, 0, false},
        {"勉強su", "su", 4, 0, false},
        {"買w", "w", 2, 0, false},
        {"見", "", 2, 0, false},  // classes without a dictionary-form ending
        {"taberu", "ru", 4, 0, false},
        // An ending longer than the word: nothing of it can stand in the word.
        {"k", "su", 1, 2, false},
        {"", "su", 0, 2, false},
        // A Vsu stem written without its ending, ending in kanji: the ending
        // is taken as left out, and the replacing ending follows whole.
        {"勉強", "su", 4, 0, false},
        {"愛", "su", 2, 2, false},  // longer than the word
        // ... or with the ending written in kana.
        {"勉強す", "su", 4, 0, false},
        {"感ず", "zu", 2, 0, false},
        {"大愛愛s", "suru", 6, 0, false},  // the ASCII tail begins the ending
        // Words that end otherwise.
        {"勉強si", "su", 6, 2, true},
        {"勉強し", "su", 6, 2, true},
        {"大愛愛k", "suru", 7, 4, true},
        {"愛k", "suru", 3, 4, false},  // longer than the word
        {"書g", "k", 3, 1, true},
        {"勉強す", "zu", 6, 2, true},
    };
    for (const auto& c : cases) {
        const std::string word = Sjis(c.word), ending = Sjis(c.ending);
        RecordCoreDiagnostic("", "");
        int16_t skip = -1;
        EXPECT_EQ(FindEndingPosition(word, ending, skip), c.position) << c.word << " " << c.ending;
        EXPECT_EQ(skip, c.skip) << c.word << " " << c.ending;
        EXPECT_EQ(!LastCoreDiagnostic().empty(), c.diagnostic) << c.word << " " << c.ending;
    }
}

TEST(FindEndingPosition, DiagnosticNamesWordEndingAndWhatStands) {
    int16_t skip = 0;
    const std::string word = Sjis("勉強si");
    FindEndingPosition(word, "su", skip);
    EXPECT_EQ(LastCoreDiagnostic(),
              "In synthesis, word " + word + " should end with su but ends with si");
    EXPECT_EQ(LastShortCoreDiagnostic(), word + ", su, si");
}

// Every class of both tables: a stem followed by the class's dictionary-form
// ending gives the start of the ending; the same stem followed by a letter
// that is not the ending's gives the end of the word and the diagnostic.
TEST(FindEndingPosition, EveryClassFindsItsDictionaryFormEnding) {
    for (bool adjectiveLike : {false, true}) {
        const ConjugationTable& table = GetConjugationTable(adjectiveLike);
        for (int cls = 0; cls < table.ClassCount(); ++cls) {
            const std::string ending(table.DictionaryForm(cls).ending);
            const std::string stem = Sjis("書");
            SCOPED_TRACE(std::string(table.ClassName(cls)) + " ending " + ending);
            int16_t skip = -1;
            EXPECT_EQ(FindEndingPosition(stem + ending, ending, skip), stem.size());
            EXPECT_EQ(skip, 0);
            if (ending.empty()) continue;
            std::string other = ending;
            other.back() = other.back() == 'x' ? 'q' : 'x';
            RecordCoreDiagnostic("", "");
            EXPECT_EQ(FindEndingPosition(stem + other, ending, skip), stem.size() + other.size());
            EXPECT_EQ(skip, int16_t(ending.size()));
            EXPECT_FALSE(LastCoreDiagnostic().empty());
        }
    }
}

// The callers write the replacing ending, less skip characters, at the
// position: the position lies within the word and skip never exceeds the
// ending's length.
TEST(FindEndingPosition, StaysWithinTheWord) {
    const char* words[] = {"", "a", "書", "書k", "勉強", "勉強す", "かく", "ｶｸ", "書かs"};
    const char* endings[] = {"", "k", "su", "suru", "く", "かく"};
    for (const char* w : words)
        for (const char* e : endings) {
            const std::string word = Sjis(w), ending = Sjis(e);
            int16_t skip = -1;
            size_t at = FindEndingPosition(word, ending, skip);
            EXPECT_LE(at, word.size()) << w << " " << e;
            EXPECT_GE(skip, 0);
            EXPECT_LE(size_t(skip), ending.size());
        }
}

}  // namespace
}  // namespace pennaro
