/*
 * Gives the compiler tests one rule set with known line numbers and short ways to compile rule
 * text and inspect the result. Compile hands the text on under the source name "fixture", and
 * CompileError turns a refusal into a string that a test can search. KeysOf, RuleAtLine and
 * KeyCount then read the finished tables. Adding or removing a line in kRules shifts the line
 * numbers that the tests use to find their rules.
 */
#pragma once
// A fixture rule set shared by the transfer tests, and helpers to compile
// rules and look strings up in the key tries.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/ej/transfer/TransferCompiler.h"

namespace pennaro::transfer_fixture {

// Line numbers matter: the rules start on lines 2, 5, 9, 11, 13, 15 and 19.
inline const char* const kRules =
    "# fixture rules\n"                                                    // 1
    "rule\n"                                                               // 2
    "  at label NP ; japanese-like ?*\n"                                   // 3
    "  any form VCk ; set-japanese foo\n"                                  // 4
    "rule number\n"                                                        // 5
    "  at label DECINUMBER ; save 1\n"                                     // 6
    "  optional label CMA\n"                                               // 7
    "  next label NUMBER1000 ; insert-before paste 1 ; set-japanese 千\n"  // 8
    "rule politeness Desu you Remove option 8=1 tech 3 bottom-up\n"        // 9
    "  at label NP* ; form *na ; japanese *ru\n"                           // 10
    "rule\n"                                                               // 11
    "  at label *P ; japanese ga ; entry can ; group take\n"               // 12
    "rule\n"                                                               // 13
    "  at sem animate ; holds 0 \"human -animal\" ; ancestors \"S NP*\" ; first-in NP' ; last-in "
    "\"\"\n"                                                                       // 14
    "rule\n"                                                                       // 15
    "  at opens S ; closes ; found relabel GONE\n"                                 // 16
    "  clause share label VP ; up 1 set-form VCk ; right 2 insert-after mark 3\n"  // 17
    "  next same slot 0 1&&C ; set-slot 1 X2 ; replace-ending r reru ; replace-prefix ka ga ; left "
    "3 set-japanese x\n"  // 18
    "rule\n"              // 19
    "  at japanese * ; japanese-like ka* ; group-nocase Take ; entry *ing ; sem -animate ; "
    "children 2+\n";  // 20

// The name "fixture" appears in error messages, and the expected "fixture:3:" and the like depend
// on it. Throws TransferCompileError on a refused text.
inline std::unique_ptr<TransferTables> Compile(const std::string& text) {
    return CompileTransferRules({{"fixture", text}});
}

// The message of the compile error, or "(accepted)".
inline std::string CompileError(const std::string& text) {
    // The tables are dropped at once, since only the outcome matters. An exception of another type
    // passes through and fails the test.
    try {
        Compile(text);
    } catch (const TransferCompileError& e) {
        return e.what();
    }
    return "(accepted)";
}

// The key set of a tree whose nodes have these strings.
inline TransferKeySet KeysOf(const TransferTables& tables,
                             std::initializer_list<std::pair<KeyTrieKind, std::string>> strings) {
    // Gathers the keys of all the strings into one set, so it does not tell which node a string
    // came from.
    TransferKeySet keys;
    for (const auto& [kind, text] : strings) tables.AddKeys(kind, text, keys);
    return keys;
}

// The rule that starts on a source line.
inline const TransferRule& RuleAtLine(const TransferTables& tables, int line) {
    // Returns the first match. With several sources two rules could share a line number, so this
    // fits tables compiled from one text.
    for (uint32_t r = 0; r < tables.RuleCount(); ++r)
        if (tables.Rule(r).grammarLine == line) return tables.Rule(r);
    // Records the failure but does not stop the test. A reference must still be returned, so rule
    // 0 stands in, which needs tables with at least one rule.
    ADD_FAILURE() << "no rule on line " << line;
    return tables.Rule(0);
}

// Zero marks an unused place, so the count ends at the first zero, or at the size of the array
// when each place is taken.
inline size_t KeyCount(const TransferRule& rule) {
    size_t n = 0;
    while (n < rule.requiredKeys.size() && rule.requiredKeys[n] != 0) ++n;
    return n;
}

}  // namespace pennaro::transfer_fixture
