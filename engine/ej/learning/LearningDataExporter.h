#pragma once
// Writes the XML document of a learning file: UTF-16 text (the byte-order
// mark is the store's), lines ended by CR LF, one tab per level:
//
//   <?xml version="1.0"?>
//   <DictionaryUserWeightsData version="3.0">
//   	<Entry>
//   		<SourceText>...</SourceText>
//   		<SourceFeatures>...</SourceFeatures>
//   		<TranslationKey>...</TranslationKey>
//   		<LearningWeight>0.501250</LearningWeight>
//   	</Entry>
//   </DictionaryUserWeightsData>
//
// one Entry per learned value in key order. Element text is escaped for the
// five special characters, and a carriage return is written as "&#13;" (a
// parser turns a bare one into a line feed, which would change the key);
// everything else is written as it is. The weight is printed as "%f" does in
// the C locale. A key holding a character that XML
// cannot carry (see XmlCharacters.h) would make the whole file unreadable:
// such a key is left out and counted instead.
#include <cstddef>
#include <string>

#include "engine/ej/learning/LearningKey.h"
#include "platform/xml/XMLCreatorHelper.h"

namespace pennaro {

inline constexpr std::u16string_view kLearningRootName = u"DictionaryUserWeightsData";
inline constexpr std::u16string_view kLearningVersionAttribute = u"version";
inline constexpr std::u16string_view kLearningVersion = u"3.0";
inline constexpr std::u16string_view kLearningEntryName = u"Entry";
inline constexpr std::u16string_view kLearningSourceTextName = u"SourceText";
inline constexpr std::u16string_view kLearningSourceFeaturesName = u"SourceFeatures";
inline constexpr std::u16string_view kLearningTranslationKeyName = u"TranslationKey";
inline constexpr std::u16string_view kLearningWeightName = u"LearningWeight";

class LearningDataExporter : public XMLCreatorHelper {
public:
    std::u16string EscapeText(std::u16string_view text) const override;
    // The whole document. Starts the count of skipped keys afresh.
    virtual std::u16string WriteDocument();
    // The Entry lines of every learned value, in key order (the store's).
    virtual std::u16string WriteEntries() = 0;
    // The lines of one Entry element; empty (and counted) for a key XML
    // cannot carry.
    virtual std::u16string WriteEntry(const LearningKey& key, float value);
    // The four child lines of an Entry at the given indentation.
    virtual std::u16string WriteEntryElements(const LearningKey& key, float value, int tabs);
    virtual std::u16string WriteWeightElement(float value, int tabs);

    // Keys left out since WriteDocument began.
    std::size_t SkippedKeyCount() const { return skippedKeys_; }

protected:
    // WriteEntries over a map, growing the text ahead of each entry.
    std::u16string WriteEntriesOf(const LearnedValues& values);

private:
    std::size_t skippedKeys_ = 0;
};

struct LearningDocument {
    std::u16string text;
    std::size_t skippedKeys = 0;
};

// The document of the values of a map.
LearningDocument WriteLearningDocument(const LearnedValues& values);

// A weight as "%f" prints it in the C locale: 0.501250, -1.000000.
std::u16string FormatLearningWeight(float value);

}  // namespace pennaro
