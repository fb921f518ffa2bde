// Holds the constants the engine's code uses for labels, forms, semantic
// codes and Japanese texts to the linguistic conventions document: each
// label, form and code must be a row of the document's checked table (which
// the conventions test holds to the tables) and name the same thing in the
// tables; each text must be one the document lists. A constant that drifts
// from the document fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/fixups/FixupSteps.h"
#include "engine/ej/fixups/FixupTexts.h"
#include "engine/ej/output/OutputString.h"
#include "engine/ej/parsetree/LexicalText.h"
#include "engine/ej/scoring/SemanticHeads.h"
#include "engine/ej/shaping/TreeEdits.h"
#include "engine/ej/transfer/TransferInterpreter.h"

namespace pennaro {
namespace {

// If the file cannot be opened the result is an empty string. The checks then fail for want of
// rows or texts, so a wrong path cannot pass unnoticed.
std::string ReadDocument() {
    std::ifstream in(PENNARO_EJ_CONVENTIONS);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the fenced "conventions" block, as text.
std::set<std::string> CheckedRows(const std::string& document) {
    std::set<std::string> rows;
    std::istringstream in(document);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Lines before the opening fence are skipped. The fence must match exactly: with a
        // trailing space or carriage return the block would not be found and the set would stay
        // empty.
        if (!inside) {
            inside = line == "```conventions";
            continue;
        }
        // Reading ends at the closing fence, so rows in a later block do not count.
        if (line == "```") break;
        // Splitting the line and joining the words with single spaces lets the document align its
        // columns freely: "category   21  GONE" becomes "category 21 GONE", the form the tests
        // build. A blank line gives an empty row, which is dropped.
        std::istringstream words(line);
        std::string row, word;
        while (words >> word) row += (row.empty() ? "" : " ") + word;
        if (!row.empty()) rows.insert(row);
    }
    return rows;
}

// Every back-quoted text of the section on Japanese texts.
std::set<std::string> DocumentedTexts(const std::string& document) {
    std::set<std::string> texts;
    // Without this exact heading the set comes back empty, which the calling test reports as a
    // missing section.
    const std::size_t start = document.find("## Japanese texts the code expects");
    if (start == std::string::npos) return texts;
    // The space after the two signs keeps a deeper heading, with three, from ending the section.
    const std::size_t end = document.find("\n## ", start + 1);
    // When no section follows, end is npos; the length is then still larger than what remains, and
    // substr stops at the end of the document.
    const std::string section = document.substr(start, end - start);
    // Quotes are taken in pairs and the search resumes after the closing one, so "`a` or `b`"
    // gives a and b but not the words between them. A quote that is never closed ends the loop.
    for (std::size_t open = section.find('`'); open != std::string::npos;) {
        const std::size_t close = section.find('`', open + 1);
        if (close == std::string::npos) break;
        texts.insert(section.substr(open + 1, close - open - 1));
        open = section.find('`', close + 1);
    }
    return texts;
}

// Pairs the name a constant should have with the value it does have.
struct Named {
    std::string_view name;
    int code;
};

// Some names come twice, such as GONE and CLOSEQ, because separate headers define their own
// constants for them and each copy could drift by itself.
TEST(CodeConventions, LabelsTheCodeNamesAreDocumentedCategories) {
    const std::set<std::string> rows = CheckedRows(ReadDocument());
    const Named labels[] = {
        {"<de>", shaping::kLabelDe},     {"<e>", shaping::kLabelE},
        {"GONE", shaping::kLabelGone},   {"AUX", shaping::kLabelAux},
        {"QCOMP", shaping::kLabelQComp}, {"RCOMP", shaping::kLabelRComp},
        {"S1", shaping::kLabelS1},       {"<t>", shaping::kLabelT},
        {"<t2>", shaping::kLabelT2},     {"<t3>", shaping::kLabelT3},
        {"<t4>", shaping::kLabelT4},     {"5SKIP", kLabel5Skip},
        {"CLOSEQ", kLabelCloseQ},        {"GONE", kLabelGone},
        {"OPENQ", kLabelOpenQ},          {"Acc", fixups::kAcc},
        {"ADJP", fixups::kAdjp},         {"ADVONLY", fixups::kAdvOnly},
        {"ADVP", fixups::kAdvp},         {"BE", fixups::kBe},
        {"BUT", fixups::kBut},           {"CLOSEQ", fixups::kCloseQuote},
        {"NCOMP", fixups::kNcomp},       {"NEG", fixups::kNeg},
        {"Nom", fixups::kNom},           {"NP", fixups::kNp},
        {"Past", fixups::kPast},         {"PREP", fixups::kPrep},
        {"Present", fixups::kPresent},   {"Q1", fixups::kQ1},
        {"Tns", fixups::kTns},           {"VPI", fixups::kVpi},
    };
    // Two independent checks: a label GONE with code 21 needs the row "category 21 GONE" in the
    // document and the name GONE at 21 in the table. A failure of just one shows which side
    // disagrees.
    for (const Named& label : labels) {
        const std::string name(label.name);
        EXPECT_TRUE(rows.count("category " + std::to_string(label.code) + " " + name))
            << name << " " << label.code << " is not a checked row of the document";
        // A code outside the table gives null, which must be ruled out before the string
        // comparison.
        const char* inTable = GetCategoryName(label.code);
        EXPECT_TRUE(inTable && name == inTable) << name << " " << label.code;
    }
}

// Forms are positions in the Japanese part-of-speech names, not English category codes, so ADJ at
// position 2 needs the row "form 2 ADJ".
TEST(CodeConventions, FormsTheCodeNamesAreDocumented) {
    const std::set<std::string> rows = CheckedRows(ReadDocument());
    const Named forms[] = {
        {"ADV", kFormAdverb},          {"N", kFormNoun},          {"NAna", kFormAdjectiveNa},
        {"Vsu", kFormVerbSu},          {"ADJ", fixups::kFormAdj}, {"N", fixups::kFormN},
        {"PostP", fixups::kFormPostP}, {"VCr", fixups::kFormVCr}, {"VV", fixups::kFormVV},
    };
    for (const Named& form : forms) {
        const std::string name(form.name);
        EXPECT_TRUE(rows.count("form " + std::to_string(form.code) + " " + name))
            << name << " " << form.code << " is not a checked row of the document";
        // As with the labels, null is tested first so that a position out of range fails the check
        // instead of reaching the comparison.
        const char* inTable = GetJapaneseCategoryName(form.code);
        EXPECT_TRUE(inTable && name == inTable) << name << " " << form.code;
    }
}

// Atoms are looked up from name to code, the reverse of the labels and forms, so no name pointer
// needs testing here.
TEST(CodeConventions, SemanticCodesTheCodeNamesAreDocumentedAtoms) {
    const std::set<std::string> rows = CheckedRows(ReadDocument());
    const Named atoms[] = {
        {"all", kCodeAll},
        {"any", kCodeAny},
        {"asf_stative", kCodeAsfStative},
        {"coord_any", kCodeCoordAny},
        {"dospeak", kCodeDoSpeak},
        {"nonhuman", kCodeNonhuman},
        {"place", kCodePlace},
        {"reflex", kCodeReflex},
        {"vsf_nonagent", kCodeVsfNonagent},
    };
    for (const Named& atom : atoms) {
        const std::string name(atom.name);
        EXPECT_TRUE(rows.count("atom " + std::to_string(atom.code) + " " + name))
            << name << " " << atom.code << " is not a checked row of the document";
        EXPECT_EQ(SemanticAtomCode(name), atom.code) << name;
    }
}

// The check runs one way: a text the code uses must be listed, but the document may list texts
// that no constant here holds.
TEST(CodeConventions, JapaneseTextsTheCodeUsesAreDocumented) {
    const std::set<std::string> texts = DocumentedTexts(ReadDocument());
    // Stops at once when nothing was found; otherwise each text below would fail separately and
    // hide the common cause.
    ASSERT_FALSE(texts.empty()) << "the section on Japanese texts is missing";
    for (std::string_view text :
         {kArticleTheText, kExistenceVerbText, kNegatedExistenceVerbText, kAnimateExistenceText,
          kExistenceText, kAnimateNegatedExistenceText, kNegatedExistenceText, kObjectParticleText,
          kOnlyCopulaText, kSubjectParticleText, kTopicParticleText, kUntranslatedVerbSuffix,
          kUntranslatedAdverbSuffix, kAdverbSegmentSuffix, kSurfaceFormMarker}) {
        // The match is byte for byte, so the document and the constants must share one encoding.
        EXPECT_TRUE(texts.count(std::string(text))) << text << " is not listed by the document";
    }
}

}  // namespace
}  // namespace pennaro
