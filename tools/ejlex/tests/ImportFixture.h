#pragma once
// A small made-up EDICT and WordNet in their own file formats.
#include <sstream>
#include <string>

#include "tools/edict/EdictReader.h"
#include "tools/ejlex/WordNetReader.h"
#include "tools/ejlex/tests/Cp932.h"

namespace pennaro::testing {

inline const char* kFixtureEdict =
    "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/\n"
    "ブック /(n) book/\n"
    "御本 [ごほん] /(n) (hon) book/(P)/\n"
    "書籍 [しょせき] /(n) book/publication/(P)/\n"
    "本 [ほん] /(n) (1) book/volume/(P)/\n"
    "冊子 [さっし] /(n) book/\n"
    "勉強 [べんきょう] /(n,vs) (1) study/(P)/\n"
    "開ける [あける] /(v1,vt) (1) to open/(P)/\n"
    "開く [ひらく] /(v5k,vi) (1) to open/(P)/\n"
    "行く [いく] /(v5k-s,vi) (1) to go/(P)/\n"
    "来る [くる] /(vk,vi) (1) to come/(P)/\n"
    "コンピューター /(n) computer/(P)/\n"
    "人 [ひと] /(n) (1) person/(P)/\n"
    "私 [わたし] /(pn) I/me/(P)/\n"
    "犬 [いぬ] /(n) dog/(P)/\n"
    "美しい [うつくしい] /(adj-i) beautiful/(P)/\n"
    "静か [しずか] /(adj-na) (1) quiet/(P)/\n"
    "此れ [これ] /(pn) (1) (uk) this/\n"
    "尾 [お] /(n) (uk) tail/\n"
    "居る [いる] /(v1,vi) (1) (uk) to be/to exist/(P)/\n";

inline EdictReadResult FixtureEdict() {
    std::istringstream in(EucJp(kFixtureEdict));
    return ReadEdict(in);
}

inline WordNet FixtureWordNet() {
    WordNet wn;
    std::istringstream nounIndex(
        "  1 license header line\n"
        "book n 1 0 1 0 00000010\n"
        "study n 1 0 1 0 00000011\n"
        "computer n 1 0 1 0 00000012\n"
        "person n 1 0 1 0 00000013\n"
        "dog n 1 0 1 0 00000014\n"
        "tail n 1 0 1 0 00000015\n"
        "a n 1 0 1 0 00000016\n");
    std::istringstream nounData(
        "  1 license header line\n"
        "00000010 10 n 01 book 0 000 | a written work; \"I read a book\"\n"
        "00000011 09 n 01 study 0 000 | learning\n"
        "00000012 06 n 01 computer 0 000 | a machine\n"
        "00000013 18 n 01 person 0 000 | a human being; \"there was too much for one person to "
        "do\"\n"
        "00000014 05 n 01 dog 0 000 | an animal\n"
        "00000015 08 n 01 tail 0 000 | hind part\n"
        "00000016 10 n 01 a 0 000 | the 1st letter of the Roman alphabet\n");
    std::istringstream verbIndex(
        "study v 1 0 1 0 00000020\n"
        "open v 1 0 1 0 00000021\n"
        "go v 1 0 1 0 00000022\n"
        "come v 1 0 1 0 00000023\n"
        "be v 1 0 1 0 00000024\n"
        "exist v 1 0 1 0 00000024\n");
    std::istringstream verbData(
        "00000020 31 v 01 study 0 000 01 + 08 00 | learn\n"
        "00000021 35 v 01 open 0 000 02 + 08 00 + 01 00 | open\n"
        "00000022 38 v 02 go 0 travel 0 000 02 + 01 00 + 08 02 | move; \"we went to Tokyo\"\n"
        "00000023 38 v 01 come 0 000 01 + 02 00 | arrive\n"
        "00000024 42 v 02 be 0 exist 0 000 01 + 01 00 | have an existence\n");
    std::istringstream adjIndex("beautiful a 1 0 1 0 00000030\nquiet a 1 0 1 0 00000031\n");
    std::istringstream adjData(
        "00000030 00 a 01 beautiful 0 000 | pleasing\n00000031 00 a 01 quiet 0 000 | silent\n");
    std::istringstream advIndex("");
    std::istringstream verbExc("went go\ngone go\ncame come\n");
    std::istringstream nounExc("people person\n");
    wn.ReadIndex(WordNetPos::Noun, nounIndex);
    wn.ReadData(WordNetPos::Noun, nounData);
    wn.ReadIndex(WordNetPos::Verb, verbIndex);
    wn.ReadData(WordNetPos::Verb, verbData);
    wn.ReadIndex(WordNetPos::Adjective, adjIndex);
    wn.ReadData(WordNetPos::Adjective, adjData);
    wn.ReadIndex(WordNetPos::Adverb, advIndex);
    wn.ReadExceptions(WordNetPos::Verb, verbExc);
    wn.ReadExceptions(WordNetPos::Noun, nounExc);
    wn.Finish();
    return wn;
}

}  // namespace pennaro::testing
