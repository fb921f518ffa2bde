#pragma once
// What the entry editor may know of a J-to-E user entry's library
// attributes: the source attributes of each part of speech with their
// values and defaults, the English parts of speech a translation may take,
// the translation attributes of each with values and defaults, and how a
// stored value is shown to the user. Constant tables; whole strings compared
// exactly, the first matching row wins; an unknown part of speech or name
// gives a list of one empty name (or "").
#include <string>
#include <string_view>

#include "engine/je/browse/BrowsingNames.h"

namespace pennaro::je::browse {

NameList SourceAttrNames(std::u16string_view srcPOS);
NameList SourceAttrValues(std::u16string_view srcPOS, std::u16string_view attrName);
std::u16string SourceAttrDefaultValue(std::u16string_view srcPOS, std::u16string_view attrName);
// "noun", "verb", ... of the source part of speech.
NameList TranslationPOSNamesFor(std::u16string_view srcPOS);
NameList TranslationAttrNames(std::u16string_view trgPOS);
NameList TranslationAttrValues(std::u16string_view trgPOS, std::u16string_view attrName);
std::u16string TranslationAttrDefaultValue(std::u16string_view trgPOS, std::u16string_view attrName);

// The decimal number a stored value or an imported feature begins with, as
// "%d" reads it (white space and a sign first); 0 when it begins with none.
int LeadingNumber(std::u16string_view text);

std::u16string SourceAttributeForUI(std::u16string_view srcPOS, std::u16string_view attrName,
                                    std::u16string_view attrValue);
std::u16string TranslationAttributeForUI(std::u16string_view trgText, std::u16string_view trgPOS,
                                         std::u16string_view attrName, std::u16string_view attrValue);

}  // namespace pennaro::je::browse
