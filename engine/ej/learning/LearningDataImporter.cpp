#include "engine/ej/learning/LearningDataImporter.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "engine/ej/learning/LearningDataExporter.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

}  // namespace

bool ScanLearningWeight(const std::u16string& text, float* value) {
    // Nothing a number is made of lies outside ASCII: the scan stops there.
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text) {
        if (unit == 0 || unit > 0x7F) break;
        narrow += static_cast<char>(unit);
    }
    char* end = nullptr;
    const float scanned = strtof_l(narrow.c_str(), &end, CLocale());
    if (end == narrow.c_str()) return false;
    *value = scanned;
    return true;
}

LearningDataImporter::LearningDataImporter(StoreWeightCallback storeWeight,
                                           Dictionary_EX dictionary)
    : XMLReaderHelper(kLearningFileSizeLimit),
      storeWeight_(std::move(storeWeight)),
      dictionary_(std::move(dictionary)) {}

void LearningDataImporter::ReadRoot(const XmlNode& element) {
    readCurrentVersion_ = false;
    if (element.NodeName() != kLearningRootName) return;
    const std::optional<std::u16string> version = element.Attribute(kLearningVersionAttribute);
    if (!version) return;
    if (*version == kLearningVersion) {
        dictionary_ = Dictionary_EX();
        readCurrentVersion_ = true;
    }
    ReadEntries(element);
}

void LearningDataImporter::ReadEntries(const XmlNode& element) {
    for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement() && child.NodeName() == kLearningEntryName) ReadEntry(child);
    }
}

void LearningDataImporter::ReadEntry(const XmlNode& node) {
    LearningKey key;
    float value = 0.0f;
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        const std::u16string name = child.NodeName();
        if (name == kLearningSourceTextName) {
            key.sourceText = child.Text();
        } else if (name == kLearningSourceFeaturesName) {
            key.sourceFeatures = child.Text();
        } else if (name == kLearningTranslationKeyName) {
            key.translationKey = child.Text();
        } else if (name == kLearningWeightName) {
            ScanLearningWeight(child.Text(), &value);
        }
    }
    if (key.sourceText.empty() || key.sourceFeatures.empty() || key.translationKey.empty()) {
        return;
    }
    if (dictionary_) RederiveSourceFeatures(key);
    StoreWeight(key, value);
}

void LearningDataImporter::RederiveSourceFeatures(LearningKey& key) const {
    const std::string headword = ConvertWideToNarrowAnsi(key.sourceText);
    for (auto entries = dictionary_.Lookup(headword); !entries.AtEnd(); entries.Advance()) {
        const Entry_EX entry = entries.Current();
        if (entry.GetHeadword() != headword) continue;
        for (auto finePOSes = entry.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance()) {
            const FinePOS_EX finePOS = finePOSes.Current();
            for (auto paraphrases = finePOS.GetParaphrases(); !paraphrases.AtEnd();
                 paraphrases.Advance()) {
                LearningKey current = MakeLearningKey(finePOS, paraphrases.Current());
                if (current.translationKey == key.translationKey) {
                    key.sourceFeatures = std::move(current.sourceFeatures);
                    return;
                }
            }
        }
    }
}

}  // namespace pennaro
