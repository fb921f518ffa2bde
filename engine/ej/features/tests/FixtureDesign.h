/*
 * Supplies a small design, its category rules and its free features as texts, and Table compiles
 * them into a new table for each caller. Expected offsets, ids and bit masks in the tests are
 * worked out from these texts.
 */
#pragma once
// A small feature design for tests, independent of the shipped one.
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/features/FeatureDesignCompiler.h"

namespace pennaro::fixture {

// A type line gives number, name and words; a feature line gives index, name, first bit, width,
// default and the patterns by character. Bit 0 is the highest bit of the first word, and an
// underscore means no default.
inline constexpr const char* kDesign = R"(# fixture design
type 1 XADJ 1
   0 attributive  0 1 0  0=1 1=0
   1 gradable     1 1 _  0=0 1=1
type 5 XVP 2
   0 number       0 2 C  S=10 P=01 C=11
   1 tense        2 2 _  1=01 2=10
   2 form        16 2 _  I=01 G=10
type 6 XNP1 1
   0 number       0 2 C  S=10 P=01 C=11
   1 f1           2 1 0  0=0 1=1
   2 f2           3 1 0  0=0 1=1
   3 f3           4 1 0  0=0 1=1
   4 f4           5 1 0  0=0 1=1
   5 f5           6 1 0  0=0 1=1
   6 f6           7 1 0  0=0 1=1
   7 f7           8 1 0  0=0 1=1
   8 f8           9 1 0  0=0 1=1
   9 f9          10 1 0  0=0 1=1
  10 f10         11 1 0  0=0 1=1
  11 f11         12 1 0  0=0 1=1
  12 f12         13 1 1  0=0 1=1
  13 f13         14 1 _  1=1
  14 f14         15 1 _  1=1
type 7 XNP2 1
   0 g0           0 3 0  0=000 4=100 7=111
type 9 XPP 1
   0 adjectival   0 1 0  0=0 1=1
   1 adverbial    1 1 0  0=0 1=1
atom 15 1
)";

inline constexpr const char* kCategoryTypes = R"(categories 6
ADJ   XADJ
N     XNP1 XNP2
VT*   XVP atom atom
PREP  atom XPP
)";

inline constexpr const char* kFreeFeatures = "about\nabove\nwith\n";

// Category codes of the fixture's category list.
enum : unsigned { kBad = 0, kAdj = 1, kNoun = 2, kVt01 = 3, kPrep = 4, kVtOther = 5, kGuarded = 6 };

// The index in this list is the category code, so its order must match the enum above.
inline std::vector<std::string> CategoryNames() {
    return {"<<BAD>>", "ADJ", "N", "VT01", "PREP", "VTx", "VTguarded"};
}

inline std::unique_ptr<FeatureTable> Table() {
    return CompileFeatureDesign({kDesign, kCategoryTypes, kFreeFeatures}, CategoryNames());
}

}  // namespace pennaro::fixture
