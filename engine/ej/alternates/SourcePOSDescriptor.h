#pragma once
// The English part of speech of a fine POS as clients see it: five values
// that the engine service packs into one number.
#include <cstdint>
#include <string_view>

namespace pennaro {

class FinePOS_EX;
class MorphologyTables;

struct SourcePOSDescriptor {
    std::int32_t kind = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;

    friend bool operator==(const SourcePOSDescriptor&, const SourcePOSDescriptor&) = default;
};

// The descriptor of a fine POS of the category (a category list index) with
// the first two feature strings s0 and s1, by the category's high-level part
// of speech:
//  - noun: kind 3, a 1 when s0 begins with "P";
//  - verb: kind 4; a from s0 (0 when shorter than 3 characters or its third
//    is "I", 4 when its third is "G", 3 when its second is "1", when its
//    fourth is "D" 1 if its second is "2" else 2, otherwise 1); b the verb
//    sub-type of the first row of the user-entry code table whose word
//    template has the category, 5 when none has;
//  - adjective: kind 1, d 1; phrase 7; adverb 2; conjunction 5;
//  - preposition: kind 6 with c 1 when the fourth character of s1 is "1", 2
//    when its fifth is; all 0 when neither is;
//  - anything else: all 0.
SourcePOSDescriptor BuildSourcePOSDescriptor(int category, std::string_view s0, std::string_view s1,
                                             const MorphologyTables& tables);

// The same for a fine POS of a dictionary.
SourcePOSDescriptor BuildSourcePOSDescriptor(const FinePOS_EX& finePOS,
                                             const MorphologyTables& tables);

}  // namespace pennaro
