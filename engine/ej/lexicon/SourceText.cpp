#include <algorithm>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// A particle field of the feature strings as shown: "_" stands for a space.
std::u16string ShownParticle(const char* field) {
    std::u16string text = ConvertCp932ToWideString(field);
    std::replace(text.begin(), text.end(), u'_', u' ');
    return text;
}

}  // namespace

std::string FinePOS_EX::GetCategoryCode() const {
    const char* name = GetCategoryName(GetPOS());
    return name ? name : "";
}

std::u16string FinePOS_EX::GetSourceText() const {
    std::u16string text = ConvertCp932ToWideString(entry_.GetHeadword().c_str());
    const std::string category = GetCategoryCode();
    // Only verbs and the adjectives that take a preposition carry particles.
    if (category.empty() ||
        (category[0] != 'V' && category != "ADJ04" && category != "ADJ05" && category != "ADJ06")) {
        return text;
    }
    const FeatureStrings features = GetFeatureStrings();
    for (int field : {1, 2}) {
        if (features.Field(field)[0] == '\0') continue;
        text += u' ';
        text += ShownParticle(features.Field(field));
    }
    return text;
}

}  // namespace pennaro
