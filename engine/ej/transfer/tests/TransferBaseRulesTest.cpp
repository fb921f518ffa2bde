// The bundled rules over the tree a sentence without a parse arrives with:
// the fallback chain of fragments over lexical leaves. Every conjugable word
// comes out whole; nothing else changes.
#include <gtest/gtest.h>

#include "engine/ej/transfer/TransferTableFile.h"
#include "engine/ej/transfer/tests/TransferTestSupport.h"

namespace pennaro {
namespace {

using namespace transfer_test_support;

TEST(BundledTransferRules, CompleteTheWordsOfAFallbackChain) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    const std::string chain =
        "GLOMTOP[GLOM[NP[ART N/N=本]] -[GLOM[VT01/VCk=書k] -[GLOM[VI01/VV=見] "
        "-[GLOM[VI01/Vsu=勉強su] -[GLOM[ADJ/ADJ=高] GLOM[VT01/VCw=買w]]]]]]";
    const std::string expected =
        "GLOMTOP[GLOM[NP[ART N/N=本]] -[GLOM[VT01/VCk=書k-u] -[GLOM[VI01/VV=見-ru] "
        "-[GLOM[VI01/Vsu=勉強su-ru] -[GLOM[ADJ/ADJ=高-i] GLOM[VT01/VCw=買w-u]]]]]]";
    EXPECT_EQ(RunRules(*tables, chain).tree, expected);
    // The fragment path runs the same one-element rules.
    EXPECT_EQ(RunRules(*tables, chain, {}, true).tree, expected);
}

TEST(BundledTransferRules, LeaveGroupingMarksAndWordsWithoutTextAlone) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    TransferOptionBlock options;
    options.showGloms = 0;
    const std::string chain = "GLOMTOP[GLOM=∥[VT01/VCk] GLOM=∥[N/N=本]]";
    EXPECT_EQ(RunRules(*tables, chain, options).tree, chain);
}

// The copula's placeholder texts never survive the polite style: before a
// place be is the existence verb, and a be no other rule shapes is desu.
TEST(BundledTransferRules, ReplaceTheCopulaPlaceholders) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    const struct {
        const char* tree;
        const char* expected;
    } cases[] = {
        {"S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=de] BE=BE%11] Tns[Present]]",
         "S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=ni] BE/TensedV=arimasu%11||] Tns[Present]]"},
        {"S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=ni] BE=BE%12] Tns[Past]]",
         "S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=ni] BE/TensedV=arimasita%12||] Tns[Past]]"},
        {"S[NP[N=鍵] Nom=ha VP[PP[NP[N=箱] PREP=de] BE[BE=BE%11 NEG-ADV=nai]] Tns[Present]]",
         "S[NP[N=鍵] Nom=ha VP[PP[NP[N=箱] PREP=ni] BE[BE/TensedV=arimaseN%11|| NEG-ADV]] Tns[Present]]"},
        {"S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=ni] BE[BE=BE-Neg%11 NEG-ADV=nai]] Tns[Present]]",
         "S[NP[N=本] Nom=ha VP[PP[NP[N=机] PREP=ni] BE[BE/TensedV=arimaseN%11|| NEG-ADV]] Tns[Present]]"},
        {"S[PP[NP[N=机] PREP=ni] NP[N=本] Nom=ga VPI[BE[BE=BE%12 NEG-ADV=nai]] Tns[Past]]",
         "S[PP[NP[N=机] PREP=ni] NP[N=本] Nom=ga VPI[BE[BE/TensedV=arimaseNdesita%12|| NEG-ADV]] Tns[Past]]"},
        {"S[NP[N=彼女] Nom=ha VP[ADJ/ADJ=嬉si BE[BE=BE-Neg%12 NEG-ADV=nai]] Tns[Past]]",
         "S[NP[N=彼女] Nom=ha VP[ADJ/TensedV=嬉si-kunakaQtadesu BE[BE%12|| NEG-ADV]] Tns[Past]]"},
        {"S[CONJ BE=BE%11]", "S[CONJ BE/Final=desu%11||]"},
        {"S[CONJ BE=BE%12]", "S[CONJ BE/Final=desita%12||]"},
        {"S[CONJ BE=BE-Neg%11]", "S[CONJ BE/Final=dehaarimaseN%11||]"},
        {"S[CONJ BE=BE-Neg%12]", "S[CONJ BE/Final=dehaarimaseNdesita%12||]"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunRules(*tables, c.tree).tree, c.expected) << c.tree;
}

}  // namespace
}  // namespace pennaro
