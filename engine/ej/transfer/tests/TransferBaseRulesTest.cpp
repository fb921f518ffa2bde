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

}  // namespace
}  // namespace pennaro
