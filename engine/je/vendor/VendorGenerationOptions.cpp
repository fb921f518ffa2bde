#include "engine/je/vendor/VendorGenerationOptions.h"

#include <string>

namespace pennaro::je {

namespace {

using O = GenerationOptions;

O::Teiru TeiruOf(const std::string& value, O::Teiru fallback) {
    if (value == "progressive") return O::Teiru::kProgressive;
    if (value == "perfective") return O::Teiru::kPerfect;
    if (value == "present") return O::Teiru::kPresent;
    return fallback;
}

}  // namespace

// Options the environment accepts (and checks against their values) that
// change nothing in this translator, and why:
//   ENGM_COMPN          English compounds come whole from the dictionary
//                       ("e-mail", "database"); the translator never joins two
//                       English words into one, so there is nothing to hyphenate.
//   GENE_NADONO         など is not yet read as a construction: "A や B など"
//                       keeps "A and B"; no "such as" / "like" / "etc." to choose.
//   PARS_SAHEN          a verbal noun before する is always read with its する
//                       (mecab gives the pair), so there is no second parse.
//   SOKUON_MODE         mecab's analysis of small っ is the only one; a long
//                       vowel or sokuon spelling is not normalised further.
//   TRAN_ABBR           abbreviations are kept as the dictionary writes them.
//   TRAN_NIHA           には is read as its two particles (to/in + topic);
//                       "how" and "to" readings of Vには are not told apart.
//   TRAN_RENGO          compounds are looked up as the longest run the
//                       dictionaries know, as one word in any case.
//   TRAN_SAHEN          a verbal noun with する is always the verb ("study");
//   TRAN_SAHEN_TITLE    one alone in a title stays the noun the dictionary gives.
//   META_HEADER_FIX     the translator reads no mail or page headers itself.
//   MULTIDIC_SRCH_MODE  every dictionary is searched and the entries found are
//                       merged (technical dictionaries first, then the system
//                       one); First_Found is not told apart.
//   DOCU_KIND           mail, news and paper read as ordinary text; manual is
//                       honoured by the session (technical interface words).

GenerationOptions GenerationOptionsOf(const VendorEnvironment& environment) {
    O o;
    auto value = [&](const char* name) {
        std::string v;
        environment.Get(name, v);
        return v;
    };
    const std::string articles = value("GENE_ARTCL");
    if (articles == "the") o.articles = O::Articles::kThe;
    if (articles == "a") o.articles = O::Articles::kA;
    if (articles == "Null") o.articles = O::Articles::kNone;
    o.actionTeiru = TeiruOf(value("TRAN_TEIRU_PG"), O::Teiru::kProgressive);
    o.changeTeiru = TeiruOf(value("TRAN_TEIRU_PF"), O::Teiru::kPerfect);
    const std::string noSubject = value("TRAN_NO_SUBJ");
    if (noSubject == "not_human") o.noSubject = O::NoSubject::kNotHuman;
    if (noSubject == "human") o.noSubject = O::NoSubject::kHuman;
    if (noSubject == "imperative") o.noSubject = O::NoSubject::kImperative;
    if (noSubject == "3sp") o.noSubject = O::NoSubject::kThirdSingular;
    if (value("GENE_IMP") == "please") o.imperativeForm = O::ImperativeForm::kPlease;
    const std::string imperativeSubject = value("IMP_SUBJ");
    if (imperativeSubject == "must") o.imperativeSubject = O::ImperativeSubject::kMust;
    if (imperativeSubject == "imperative") o.imperativeSubject = O::ImperativeSubject::kImperative;
    if (value("TRAN_SARETA") == "perfect") o.pastPassive = O::PastPassive::kPerfect;
    const std::string causative = value("TRAN_CST");
    if (causative == "let" || causative == "have") o.causativeVerb = causative;
    const std::string delimiter = value("BCON_DELIM");
    if (delimiter == "comma") o.clauseDelimiter = O::ClauseDelimiter::kComma;
    if (delimiter == "semicolon") o.clauseDelimiter = O::ClauseDelimiter::kSemicolon;
    const std::string list = value("GENE_LIST");
    if (list == "declarative") o.listItem = O::ListItem::kDeclarative;
    if (list == "gerund") o.listItem = O::ListItem::kGerund;
    if (list == "toinf") o.listItem = O::ListItem::kInfinitive;
    if (list == "3sp") o.listItem = O::ListItem::kThirdSingular;
    const std::string title = value("ENGM_TITLE_CAP");
    if (title == "all") o.titleCapitals = O::TitleCapitals::kAll;
    if (title == "none") o.titleCapitals = O::TitleCapitals::kNone;
    return o;
}

}  // namespace pennaro::je
