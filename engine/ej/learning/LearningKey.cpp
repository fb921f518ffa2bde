#include "engine/ej/learning/LearningKey.h"

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Walks the joined text of a key unit by unit.
class JoinedTextCursor {
public:
    explicit JoinedTextCursor(const LearningKey& key)
        : parts_{&key.sourceText, &key.sourceFeatures, &key.translationKey} {}

    // The next unit, or -1 past the end.
    int Next() {
        while (true) {
            const std::u16string& part = *parts_[part_];
            if (position_ < part.size()) return part[position_++];
            if (part_ == 2) return -1;
            ++part_;
            position_ = 0;
            return u'/';
        }
    }

private:
    const std::u16string* parts_[3];
    int part_ = 0;
    std::size_t position_ = 0;
};

std::u16string Widen(const std::string& narrow) { return ConvertCp932ToWideString(narrow.c_str()); }

}  // namespace

std::u16string LearningKey::JoinedText() const {
    return sourceText + u'/' + sourceFeatures + u'/' + translationKey;
}

int CompareLearningKeys(const LearningKey& a, const LearningKey& b) {
    JoinedTextCursor left(a);
    JoinedTextCursor right(b);
    while (true) {
        const int x = left.Next();
        const int y = right.Next();
        if (x != y) return x < y ? -1 : 1;
        if (x < 0) return 0;
    }
}

LearningKey MakeLearningKey(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) {
    const FeatureStrings features = finePOS.GetFeatureStrings();

    std::string source = finePOS.GetEntry().GetHeadword();
    bool joined = false;
    for (int i = 0; i < FeatureStrings::kFieldCount; ++i) {
        const char* field = features.Field(i);
        if (field[0] < 'a' || field[0] > 'z') continue;
        if (joined) source += '/';
        source += field;
        joined = true;
    }

    LearningKey key;
    key.sourceText = Widen(source);
    key.sourceFeatures = Widen(finePOS.GetCategoryCode() + "/" + features.Field(0));
    for (char16_t& unit : key.sourceFeatures) {
        unit = static_cast<char16_t>(unit + kSourceFeaturesOffset);
    }
    const std::string serial = std::to_string(paraphrase.GetParaphraseSerial());
    key.translationKey.assign(serial.begin(), serial.end());
    return key;
}

}  // namespace pennaro
