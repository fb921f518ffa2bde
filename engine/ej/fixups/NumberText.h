#pragma once
// Japanese number texts with scale characters: "2,500" followed by
// "thousand" reads ２５０万, "1.234" followed by "billion" reads １２.３４億.
// Texts are code page 932 with full-width digits; '.' stays ASCII.
#include <string>
#include <string_view>

namespace pennaro {

// The scale word of the node after a number, from its label name.
enum class NumberScale { kNone, kThousand, kMillion, kBillion, kTrillion };
NumberScale NumberScaleOfLabelName(std::string_view name);

// Removes every ',' and "、", stepping over double-byte characters whole.
void RemoveNumberSeparators(std::string& text);

// The decimal headword with k fraction digits moved into the integer part
// ('0' once the fraction runs out), leading zeros dropped, in full-width
// digits: ("2.5", 2) gives ２５０, ("1.234", 1) gives １２.３４.
std::string ScaleNumberText(std::string_view headword, int k);

// Ends the head's final run of full-width digits and '.' as a digit group:
// false (no scale character) when the head does not end in such a run or the
// run is all zeros (then removed unless it is the whole head); otherwise the
// run's leading zeros are dropped and the answer is true.
bool KeepDigitGroup(std::string& head);

// Places a scale character before the last m characters of the integer part
// (m = 0: at the end), when the digit group before that point is kept.
void InsertScaleWord(std::string& text, int m, std::string_view word);

// The whole rewrite of a number's Japanese text for its scale; the headword
// is that of the number's entry. Trillion only removes the separators.
void ApplyNumberScale(std::string& text, std::string_view headword, NumberScale scale);

}  // namespace pennaro
