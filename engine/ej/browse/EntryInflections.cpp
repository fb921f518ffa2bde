#include "engine/ej/browse/EntryInflections.h"

#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

std::vector<FinePOS_EX> FinePOSesForInflection(const FinePOS_EX& base, std::u16string_view name) {
    std::vector<FinePOS_EX> selected;
    for (ForwardIterator<FinePOS_EX> form = base.GetCFGroup(); !form.AtEnd(); form.Advance()) {
        const FinePOS_EX g = form.Current();
        if (g.GetMarkB1()) continue;  // suppressed by the dictionary
        const FeatureStrings features = g.GetFeatureStrings();
        if (InflectionNameSelects(name, features.Field(0))) selected.push_back(g);
    }
    return selected;
}

std::vector<std::u16string> InflectedSourceTexts(const FinePOS_EX& base, std::u16string_view name) {
    std::vector<std::u16string> texts;
    for (const FinePOS_EX& form : FinePOSesForInflection(base, name)) texts.push_back(form.GetSourceText());
    return texts;
}

std::u16string GenerateJapaneseInflection(const Paraphrase_EX& paraphrase,
                                          std::string_view conjugationCode) {
    const int translationClass = TranslationClassOfCategoryIndex(paraphrase.GetFinePOS().GetPOS());
    const std::string stored = StripTargetMarkers(paraphrase.GetTargetText());
    const std::string conjugated =
        ConjugateJapanese(stored, paraphrase.GetTargetPOS(), translationClass, conjugationCode);
    return ConvertCp932ToWideString(conjugated.c_str());
}

}  // namespace pennaro::browse
