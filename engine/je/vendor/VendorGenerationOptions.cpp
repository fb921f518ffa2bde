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
    const std::string title = value("ENGM_TITLE_CAP");
    if (title == "all") o.titleCapitals = O::TitleCapitals::kAll;
    if (title == "none") o.titleCapitals = O::TitleCapitals::kNone;
    return o;
}

}  // namespace pennaro::je
