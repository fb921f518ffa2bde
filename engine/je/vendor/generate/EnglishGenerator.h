#pragma once
// English from a clause tree: word order (subject, auxiliaries, verb,
// objects, prepositional phrases, adverbs, time last), do-support in
// questions and negation, tense, aspect, voice and modals from the
// predicate's features, articles by countability and definiteness,
// agreement, plurals after numbers above one, a capital at the start and the
// end mark.
//
// The result keeps the sentence result's contract: each word points at the
// source word it translates, a source word's first word is its own
// translation, and the words the generator adds (articles, auxiliaries,
// "there", "it") carry kAddedWord.
#include <string>
#include <vector>

#include "engine/je/vendor/generate/EnglishForms.h"
#include "engine/je/vendor/rules/ClauseRules.h"
#include "engine/je/vendor/structure/ClauseTree.h"

namespace pennaro::je {

// The options of the library's environment that generation honours.
struct GenerationOptions {
    enum class Articles { kDefault, kThe, kA, kNone };               // GENE_ARTCL
    enum class Teiru { kProgressive, kPerfect, kPresent };          // TRAN_TEIRU_PG / _PF
    enum class NoSubject { kNotHuman, kPassive, kHuman, kImperative, kThirdSingular };  // TRAN_NO_SUBJ
    enum class ImperativeForm { kDo, kPlease };                     // GENE_IMP
    enum class ImperativeSubject { kShould, kMust, kImperative };    // IMP_SUBJ
    enum class PastPassive { kPast, kPerfect };                     // TRAN_SARETA
    enum class TitleCapitals { kHead, kAll, kNone };                // ENGM_TITLE_CAP
    enum class ClauseDelimiter { kNone, kComma, kSemicolon };        // BCON_DELIM
    enum class ListItem { kImperative, kDeclarative, kGerund, kInfinitive, kThirdSingular };  // GENE_LIST

    Articles articles = Articles::kDefault;
    Teiru actionTeiru = Teiru::kProgressive;  // TRAN_TEIRU_PG: an action verb's ている
    Teiru changeTeiru = Teiru::kPerfect;      // TRAN_TEIRU_PF: a change-of-state verb's ている
    NoSubject noSubject = NoSubject::kPassive;
    ImperativeForm imperativeForm = ImperativeForm::kDo;
    ImperativeSubject imperativeSubject = ImperativeSubject::kShould;
    PastPassive pastPassive = PastPassive::kPast;
    TitleCapitals titleCapitals = TitleCapitals::kHead;
    std::string causativeVerb = "make";                 // TRAN_CST: make, let or have
    ClauseDelimiter clauseDelimiter = ClauseDelimiter::kNone;
    // A list item or heading that is a verb with no subject and no end mark
    // ("ファイルを開く"): "Open the file", as a sentence, "Opening the file",
    // "To open the file" or "Opens the file".
    ListItem listItem = ListItem::kImperative;
};

// One target word: its text without spaces around it, and how it joins.
struct TargetPiece {
    std::string text;
    std::size_t source = kAddedWord;
    bool attached = false;  // no space before it (punctuation, 's)
};

std::vector<TargetPiece> GenerateEnglish(const Clause& clause, const ClauseRules& rules, const EnglishForms& forms,
                                         const GenerationOptions& options);

// The pieces' texts with the spaces between words inside them (a space
// starts every word but the first and the attached ones).
std::vector<std::string> SpacedTexts(const std::vector<TargetPiece>& pieces);
// The sentence: the spaced texts one after the other.
std::string JoinedText(const std::vector<TargetPiece>& pieces);

}  // namespace pennaro::je
