// Clause trees of analysed sentences (over the sample dictionary), and the
// English made from them under the generation options.
#include "engine/je/vendor/structure/ClauseBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::SampleDictionaries;
using testing::Sjis;

const ClauseRules& Rules() {
    static const ClauseRules rules = [] {
        std::ifstream in(PENNARO_JE_RULE_SOURCE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ParseClauseRuleSource(bytes.str());
    }();
    return rules;
}

struct Analysed {
    std::vector<JapaneseWord> words;
    SentenceTransfer transfer;
    Clause tree;
};

Analysed Analyse(const char* utf8) {
    static JapaneseAnalyzer analyzer;
    Analysed a;
    a.words = analyzer.Words(NormalisedText(Sjis(utf8)));
    a.transfer = TransferWords(a.words, SampleDictionaries(), {});
    a.tree = BuildClauseTree(a.words, ChunkWords(a.words, &analyzer), a.transfer, Rules());
    return a;
}

std::string English(const char* utf8, const GenerationOptions& options = {}) {
    const Analysed a = Analyse(utf8);
    return JoinedText(GenerateEnglish(a.tree, Rules(), EnglishForms(&testing::SampleIndex()), options));
}

// The English of a role's noun in the tree, or "-".
std::string RoleHead(const Clause& c, CaseRole role) {
    const Argument* a = c.Find(role);
    return a ? a->noun.head.english : "-";
}

TEST(ClauseBuilder, ArgumentsTakeTheirRolesFromTheParticles) {
    const Analysed a = Analyse("猫が魚を食べた。");
    EXPECT_EQ(a.tree.kind, PredicateKind::kVerb);
    EXPECT_EQ(a.tree.predicate.english, "eat");
    EXPECT_EQ(RoleHead(a.tree, CaseRole::kSubject), "cat");
    EXPECT_EQ(RoleHead(a.tree, CaseRole::kObject), "fish");
    EXPECT_TRUE(a.tree.features.past);
    EXPECT_EQ(a.tree.endMark, ".");
}

TEST(ClauseBuilder, TopicsAreSubjectsOrGoBackToTheirRole) {
    struct Case {
        const char* sentence;
        const char* subject;
        const char* object;
    } cases[] = {
        {"猫は魚を食べる。", "cat", "fish"},          // は on the subject
        {"この本は彼が書いた。", "he", "book"},       // は on an object, a subject with が
        {"先生は犬が好きです。", "teacher", "dog"},  // が of a ga-object predicate
        {"彼は友達に会った。", "he", "friend"},        // に of 会う
    };
    for (const auto& c : cases) {
        const Analysed a = Analyse(c.sentence);
        EXPECT_EQ(RoleHead(a.tree, CaseRole::kSubject), c.subject) << c.sentence;
        EXPECT_EQ(RoleHead(a.tree, CaseRole::kObject), c.object) << c.sentence;
    }
    // A time word with は is a time, not a subject.
    const Analysed time = Analyse("今日は雨が降った。");
    ASSERT_EQ(time.tree.times.size(), 1u);
    EXPECT_EQ(time.tree.times[0].noun.head.english, "today");
    EXPECT_EQ(RoleHead(time.tree, CaseRole::kSubject), "it");  // 雨が降る: it rains
    EXPECT_EQ(time.tree.predicate.english, "rain");
}

TEST(ClauseBuilder, ExistencePassivesAndPlaces) {
    const Analysed there = Analyse("机の上に本がある。");
    EXPECT_EQ(there.tree.kind, PredicateKind::kExistence);
    EXPECT_EQ(RoleHead(there.tree, CaseRole::kSubject), "book");
    const Argument* place = there.tree.Find(CaseRole::kPlace);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->preposition.english, "on");
    EXPECT_EQ(place->noun.head.english, "desk");

    const Analysed have = Analyse("私は車がある。");
    EXPECT_EQ(have.tree.kind, PredicateKind::kVerb);
    EXPECT_EQ(have.tree.predicate.english, "have");

    const Analysed passive = Analyse("手紙が兄に書かれた。");
    EXPECT_EQ(passive.tree.features.voice, Voice::Passive);
    EXPECT_EQ(RoleHead(passive.tree, CaseRole::kAgent), "brother");
}

TEST(ClauseBuilder, SentencesInEnglish) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"学生が図書館で本を読みます。", "A student reads a book in the library."},
        {"私は学生です。", "I am a student."},
        {"これは私の本です。", "This is my book."},
        {"この山は高い。", "This mountain is high."},
        {"父は新聞を読んでいます。", "My father is reading the newspaper."},
        {"私たちは手紙を書いた。", "We wrote a letter."},
        {"彼は犬を見ましたか。", "Did he see a dog?"},
        {"これは何ですか。", "What is this?"},
        {"誰が来ましたか。", "Who came?"},
        {"あなたは何を飲みましたか。", "What did you drink?"},
        {"駅はどこですか。", "Where is the station?"},
        {"庭に猫がいる。", "There is a cat in the garden."},
        {"先生は学生ではない。", "The teacher is not a student."},
        {"この水は冷たくない。", "This water is not cold."},
        {"私は犬と公園へ行った。", "I went to the park with a dog."},
        {"犬と猫が走った。", "A dog and a cat ran."},
        {"ドアを開けないでください。", "Do not open the door."},
        {"彼は友達に会った。", "He met a friend."},
        // What will be done after a condition is the speaker's.
        {"雨が降れば、家で本を読む。", "If it rains, I will read a book in the house."},
        {"今日は雨が降った。", "It rained today."},
        {"ここは静かだ。", "It is quiet here."},
        // What can be done at a place is anyone's.
        {"ここで本を読むことができる。", "You can read books here."},
        {"私は本を読むことができる。", "I can read a book."},
        {"この山はとても高い。", "This mountain is very high."},
        // A clock time in words reads as said; in digits with its unit.
        {"私は毎朝七時に起きる。", "I get up at seven every morning."},
        {"私は毎朝７時に起きる。", "I get up at seven o'clock every morning."},
        {"犬が二匹いる。", "There are two dogs."},
        {"箱の中に何もない。", "There is nothing in the box."},
        {"冷蔵庫に水がない。", "There is no water in the refrigerator."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

// Rules over word classes: senses by the object, ている as a state, a habit
// or an adjective, places of "at", nouns English says as adjectives or as
// known things, own things, the way of a verb of moving, and who acts when
// the clause names no one but shows a person.
TEST(ClauseBuilder, WordClassesChooseTheEnglish) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"父はテレビを見る。", "My father watches television."},
        {"姉は音楽を聞きます。", "My sister listens to music."},
        {"その店は開いていない。", "The shop is not open."},
        {"彼は疲れている。", "He is tired."},
        {"姉は銀行で働いている。", "My sister works at a bank."},
        {"彼は駅で友達を待っている。", "He is waiting for a friend at the station."},
        {"彼は病気だ。", "He is sick."},
        {"この本は多くの人に読まれている。", "This book is read by many people."},
        {"彼女は窓を開けた。", "She opened the window."},
        {"電車が遅れなかった。", "The train was not late."},
        {"私は顔を洗った。", "I washed my face."},
        {"ここに名前を書いてください。", "Write your name here."},
        {"鳥が空を飛んでいる。", "A bird is flying in the sky."},
        {"駅で会った人は先生でした。", "The person I met at the station was a teacher."},
        {"母に手紙を送りました。", "I sent a letter to my mother."},
        {"先週、友達に会った。", "I met a friend last week."},
        {"コーヒーを飲みますか。", "Do you drink coffee?"},
        {"安ければ、私はそれを買います。", "If it is cheap, I will buy it."},
        {"私たちは夏に山に登った。", "We climbed a mountain in the summer."},
        // With no one shown, the passive choice stands for a general
        // statement; what was done was done by someone, the speaker.
        {"彼が書いた手紙を読む。", "The letter that he wrote is read."},
        {"彼が書いた手紙を読んだ。", "I read the letter that he wrote."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

// Subordinate and joined clauses, relative clauses by the head noun's role,
// nominal clauses, modality, voice and frequency.
// Nouns said in the plural, pronouns for a subject said again, verb senses
// with nothing acted on, means, amounts, arrival of a season, since, not yet,
// もっと, and predicates of nouns (近く, らしい, いつ).
TEST(ClauseBuilder, ClassesOfNounsVerbsAndAdverbs) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"靴を買った。", "I bought shoes."},
        {"ペンや鉛筆がある。", "There are pens and pencils."},
        {"妹は宿題をする。", "My sister does her homework."},
        {"母はすぐ帰ると言った。", "My mother said that she would go home soon."},
        {"私は外で遊ぶ。", "I play outside."},
        {"去年は雪が多かった。", "There was a lot of snow last year."},
        {"春になると、花が咲く。", "When spring comes, flowers bloom."},
        {"雨が朝から降っている。", "It has been raining since morning."},
        {"まだ手紙を書いていない。", "I have not written a letter yet."},
        {"私はもっと早く寝る。", "I go to bed earlier."},
        {"学生はもっと本を読むべきだ。", "Students should read more books."},
        {"静かにしてください。", "Be quiet."},
        {"彼らは学生です。", "They are students."},
        {"店は駅の近くです。", "The shop is near the station."},
        {"会議はいつですか。", "When is the meeting?"},
        {"その話は本当らしい。", "The story seems true."},
        {"赤い傘を持っている女の人が来た。", "The woman who has a red umbrella came."},
        {"もう帰ってもいいです。", "You may go home now."},
        {"母は電話で話している。", "My mother is talking on the phone."},
        {"このボタンを押すと、ドアが開く。", "When you press this button, the door opens."},
        {"家に帰った時、母は家にいなかった。", "When I came home, my mother was not in the house."},
        {"私は本を読むのが好きです。", "I like reading books."},
        {"友達の家は駅の近くです。", "My friend's house is near the station."},
        {"彼は来ますか。", "Will he come?"},
        {"彼はよく来ますか。", "Does he often come?"},
        {"疲れたので早く帰った。", "I went home early because I was tired."},
        {"忙しいですか。", "Are you busy?"},
        {"今日は暑い。", "It is hot today."},
        {"父が手紙を書いてくれた。", "My father wrote me a letter."},
        {"父が待ってくれた。", "My father waited for me."},
        {"ツールバーのアイコンをクリックしてください。", "Click the toolbar icon."},
        {"犬の名前は何ですか。", "What is the dog's name?"},
        {"私はコーヒーより紅茶の方が好きです。", "I like tea better than coffee."},
        {"彼は私より早く起きる。", "He gets up earlier than me."},
        {"メニューから「保存」を選択してください。", "Choose \"Save\" from the menu."},
        {"ファイルが見つからない。", "The file cannot be found."},
        {"この店は高い。", "This shop is expensive."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

TEST(ClauseBuilder, JoinedAndSubordinateClauses) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"私は寝る前に本を読む。", "I read a book before I go to bed."},
        {"私は寝た後で手紙を書いた。", "I wrote a letter after I went to bed."},
        {"私が家に帰った時、父は新聞を読んでいた。", "When I came home, my father was reading the newspaper."},
        {"彼は音楽を聞きながら勉強する。", "He studies while listening to music."},
        {"雨が降っているから、私は家にいる。", "I am in the house because it is raining."},
        {"雨が降ったのに、彼は海で泳いだ。", "He swam in the sea although it rained."},
        {"彼は明日来ると思います。", "I think that he will come tomorrow."},
        {"彼は明日来ると言った。", "He said that he would come tomorrow."},
        {"私は友達に会いに駅へ行った。", "I went to the station to meet a friend."},
        {"私は車を買うために勉強する。", "I study to buy a car."},
        {"雨が降れば、私は家で本を読みます。", "If it rains, I will read a book in the house."},
        {"私は朝起きて、新聞を読んで、学校へ行った。", "I got up in the morning, read the newspaper, and went to school."},
        {"彼は本を読み、彼女は映画を見た。", "He read a book, and she saw a movie."},
        {"私はコーヒーかお茶を飲む。", "I drink coffee or tea."},
        {"私は小さい時、川で泳いだ。", "When I was small, I swam in the river."},
        {"もし雨が降れば、私は家で本を読む。", "If it rains, I will read a book in the house."},
        {"私たちは今行かなければなりません。", "We must go now."},
        {"彼は二年間日本に住んでいます。", "He has lived in Japan for two years."},
        {"私は一時間待っています。", "I have been waiting for one hour."},
        {"私は猫が好きです。", "I like cats."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

TEST(ClauseBuilder, RelativeAndNominalClauses) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"手紙を書いた学生は私の友達です。", "The student who wrote a letter is my friend."},
        {"私は父が書いた手紙を読んだ。", "I read the letter that my father wrote."},
        {"子供が遊んだ公園は大きい。", "The park where a child played is big."},
        {"父が住んでいる家は新しい。", "The house where my father lives is new."},
        {"私は本を読むことに決めた。", "I decided to read a book."},
        {"私は歩くのが好きです。", "I like walking."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

TEST(ClauseBuilder, ModalityVoiceAndFrequency) {
    struct Case {
        const char* sentence;
        const char* english;
    } cases[] = {
        {"窓を開けてもいいですか。", "May I open the window?"},
        {"ここで泳いではいけない。", "You must not swim here."},
        {"彼は学生かもしれない。", "He may be a student."},
        {"私は泳げない。", "I cannot swim."},
        {"私は新しい車を買うつもりです。", "I am going to buy a new car."},
        {"父が本を買ってくれた。", "My father bought me a book."},
        {"私は友達に手紙を書いてもらった。", "I had the friend write a letter."},
        {"先生は学生に本を読ませた。", "The teacher made the student read a book."},
        {"彼はよく映画を見る。", "He often sees a movie."},
        {"彼はよく泳げない。", "He cannot swim well."},
        {"子供は公園で遊びたがる。", "The child wants to play in the park."},
        {"この車は一番大きい。", "This car is the biggest."},
        {"窓は開けられない。", "The window cannot be opened."},
        {"私は窓を開けられない。", "I cannot open the window."},
    };
    for (const auto& c : cases) EXPECT_EQ(English(c.sentence), c.english) << c.sentence;
}

}  // namespace
}  // namespace pennaro::je
