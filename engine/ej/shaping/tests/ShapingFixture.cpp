/*
 * Compiles one small grammar for the shaping tests and hands out the same tables on every call.
 * Its convert lines define the codes the tests apply by number. Its rule lines are numbered from 1
 * in the order they stand, so "S#8" in a test tree means the eighth of them, S -> NP VP with codes
 * 1 and 900. Inserting or moving a rule therefore changes what the tests' rule numbers mean, and a
 * thirteenth rule would make the random trees' out-of-range number valid.
 */
#include "engine/ej/shaping/tests/ShapingFixture.h"

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarCompiler.h"

namespace pennaro::testing {
namespace {

// Line numbers matter: diagnostics quote them.
const char* const kGrammar =
    "special root S\n"                                                      // 1
    "special capseq CAPSEQ\n"                                               // 2
    "special glom GLOM\n"                                                   // 3
    "special glomtop GLOMTOP\n"                                             // 4
    "special rawwords RAWWORDS\n"                                           // 5
    "convert 19 terms=2 items=1,2\n"                                        // 6
    "convert 1 terms=2 items=2,1\n"                                         // 7
    "convert 900 source\n"                                                  // 8
    "convert 60 terms=1 wrap nest=1 text=Nom_ga items=1,new\n"              // 9
    "convert 41 terms=3 nest=1 items=1,2,3\n"                               // 10
    "convert 64 terms=2 wrap nest=1 group=1 text=Nom_ga items=1,2,new\n"    // 11
    "convert 70 terms=1 extra nest=-1 text=wa items=1,new\n"                // 12
    "convert 3 terms=3 items=3,2,1\n"                                       // 13
    "rule VP -> AUX VP <e>\n"                                               // 14
    "rule RC1 -> NP S0\n"                                                   // 15
    "rule VP -> VT01 <e>\n"                                                 // 16
    "rule ADJP -> ADJ ADV | out NCOMP(QCOMP'(1 2))\n"                       // 17
    "rule ADJP -> ADJ <t2>\n"                                               // 18
    "rule VP -> VP <t3>\n"                                                  // 19
    "rule S -> VP NP | out 1 S1(2)\n"                                       // 20
    "rule S -> NP VP | conv 1 / 900\n"                                      // 21
    "rule RC1 -> NP S0 <e> | out RCOMP(1) 2 3 | conv 60@RCOMP\n"            // 22
    "rule NP -> NP NP | out RCOMP(1) RCOMP(2) | conv 60@RCOMP 60@RCOMP\n"   // 23
    "rule Q1 -> NP S0\n"                                                    // 24
    "rule VP -> <t> VT01 NP\n"                                              // 25
    "convert 71 terms=2 items=2,2\n";                                       // 26

}  // namespace

// Returns a const reference, so tests share the tables without being able to alter them for one
// another.
const GrammarTables& FixtureGrammar() {
    // Compiled on the first call and kept until the program ends, so the feature table is loaded
    // once, not per test.
    static const std::unique_ptr<GrammarTables> grammar =
        CompileGrammar({{"fixture", kGrammar}}, LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE));
    return *grammar;
}

}  // namespace pennaro::testing
