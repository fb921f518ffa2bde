#include "engine/ej/learning/LearningDataExporter.h"

#include <charconv>

#include "platform/xml/XmlCharacters.h"

namespace pennaro {
namespace {

std::u16string EndTagName(std::u16string_view name) {
    std::u16string end(kXmlSlash);
    end += name;
    return end;
}

class MapExporter final : public LearningDataExporter {
public:
    explicit MapExporter(const LearnedValues& values) : values_(values) {}
    std::u16string WriteEntries() override { return WriteEntriesOf(values_); }

private:
    const LearnedValues& values_;
};

}  // namespace

std::u16string FormatLearningWeight(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    // Magnitudes up to FLT_MAX fit: at most 39 integer digits.
    return std::u16string(buffer, result.ptr);
}

std::u16string LearningDataExporter::EscapeText(std::u16string_view text) const {
    std::u16string escaped = XMLCreatorHelper::EscapeText(text);
    for (std::size_t at = escaped.find(u'\r'); at != std::u16string::npos;
         at = escaped.find(u'\r', at)) {
        escaped.replace(at, 1, u"&#13;");
    }
    return escaped;
}

std::u16string LearningDataExporter::WriteDocument() {
    skippedKeys_ = 0;
    std::u16string text = u"<?xml version=\"1.0\"?>";
    text += kXmlLineEnd;
    text += StartTagWithAttribute(kLearningRootName, kLearningVersionAttribute, kLearningVersion);
    text += kXmlLineEnd;
    text += WriteEntries();
    text += Tag(EndTagName(kLearningRootName));
    text += kXmlLineEnd;
    return text;
}

std::u16string LearningDataExporter::WriteEntry(const LearningKey& key, float value) {
    if (!IsXmlText(key.sourceText) || !IsXmlText(key.sourceFeatures) ||
        !IsXmlText(key.translationKey)) {
        ++skippedKeys_;
        return {};
    }
    std::u16string text = Indent(1) + Tag(kLearningEntryName);
    text += kXmlLineEnd;
    text += WriteEntryElements(key, value, 2);
    text += Indent(1) + Tag(EndTagName(kLearningEntryName));
    text += kXmlLineEnd;
    return text;
}

std::u16string LearningDataExporter::WriteEntryElements(const LearningKey& key, float value,
                                                        int tabs) {
    std::u16string text;
    const std::pair<std::u16string_view, const std::u16string*> fields[] = {
        {kLearningSourceTextName, &key.sourceText},
        {kLearningSourceFeaturesName, &key.sourceFeatures},
        {kLearningTranslationKeyName, &key.translationKey},
    };
    for (const auto& [name, field] : fields) {
        text += Indent(tabs) + Element(name, *field);
        text += kXmlLineEnd;
    }
    text += WriteWeightElement(value, tabs);
    return text;
}

std::u16string LearningDataExporter::WriteWeightElement(float value, int tabs) {
    std::u16string text = Indent(tabs) + Element(kLearningWeightName, FormatLearningWeight(value));
    text += kXmlLineEnd;
    return text;
}

std::u16string LearningDataExporter::WriteEntriesOf(const LearnedValues& values) {
    std::u16string text;
    for (const auto& [key, value] : values) {
        // Grow ahead of the entry, doubling, so a large store is not copied
        // entry after entry.
        if (text.capacity() < text.size() + 1000) text.reserve(2 * (text.size() + 1000));
        text += WriteEntry(key, value);
    }
    return text;
}

LearningDocument WriteLearningDocument(const LearnedValues& values) {
    MapExporter exporter(values);
    LearningDocument document;
    document.text = exporter.WriteDocument();
    document.skippedKeys = exporter.SkippedKeyCount();
    return document;
}

}  // namespace pennaro
