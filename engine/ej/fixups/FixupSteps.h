#pragma once
// The labels, forms and classes the fix-ups name, and the steps themselves
// (TreeFixups.cpp, SubjectParticles.cpp).
#include <string_view>

#include "engine/ej/fixups/TreeFixups.h"

namespace pennaro::fixups {

// Label-name table indexes.
inline constexpr int kAcc = 2;
inline constexpr int kAdjp = 4;
inline constexpr int kAdvOnly = 6;
inline constexpr int kAdvp = 7;
inline constexpr int kBe = 10;
inline constexpr int kBut = 11;
inline constexpr int kCloseQuote = 13;
inline constexpr int kNcomp = 23;
inline constexpr int kNeg = 24;
inline constexpr int kNegAdv = 837;
inline constexpr int kNom = 25;
inline constexpr int kNp = 26;
inline constexpr int kPast = 29;
inline constexpr int kPrep = 31;
inline constexpr int kPresent = 32;
inline constexpr int kQ1 = 35;
inline constexpr int kTns = 46;
inline constexpr int kVpi = 53;

// Form-name table indexes.
inline constexpr int kFormAdj = 2;
inline constexpr int kFormN = 134;
inline constexpr int kFormPostP = 151;
inline constexpr int kFormVCr = 186;
inline constexpr int kFormVV = 192;

// Category classes.
inline constexpr int kSubordinateClauses = 0;
inline constexpr int kMainClauses = 1;
inline constexpr int kTenseLabels = 3;
inline constexpr int kClauses = 4;
inline constexpr int kVerbPhrases = 5;
inline constexpr int kAuxiliaries = 6;
inline constexpr int kNegatives = 7;
inline constexpr int kDeterminers = 9;
inline constexpr int kPronounsAndTitles = 10;

bool HasClass(const ParseTreeNode* node, int categoryClass);

// Character i of a word slot, or 0 past its end.
char WordChar(const ParseTreeNode* node, int slot, std::size_t i);

// State of one run of the fix-ups.
struct FixupRun {
    const SemanticCodeHolds& codeHolds;
    bool changed = false;
};

void AddObjectParticle(FixupRun& run, ParseTreeNode* root);
void AddClauseTense(FixupRun& run, ParseTreeNode* root);
void AddCoordinatedTense(FixupRun& run, ParseTreeNode* root);
void ChooseExistenceVerb(FixupRun& run, ParseTreeNode* root);
void DropForPreposition(FixupRun& run, ParseTreeNode* root);
void AddVerbPhraseNegation(FixupRun& run, ParseTreeNode* root);
void AddClauseNegation(FixupRun& run, ParseTreeNode* root);
void AddOnlyCopula(FixupRun& run, ParseTreeNode* root);
void AssignSubjectParticles(FixupRun& run, ParseTreeNode* root);

}  // namespace pennaro::fixups
