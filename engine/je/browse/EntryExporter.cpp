#include "engine/je/browse/EntryExporter.h"

#include "engine/common/AutomationCall.h"
#include "platform/com/Bstr.h"

namespace pennaro::je::browse {

namespace {

using Features = std::vector<std::pair<std::u16string, std::u16string>>;

std::u16string FirstOf(const std::vector<std::u16string>& list) { return list.empty() ? std::u16string() : list.front(); }

}  // namespace

MyExporter::MyExporter(IUnknown* schemaProvider, IDictionaryBrowsing_JEUDEditorHelper* helper, IDispatch* progress)
    : DictionaryEntriesExporter(schemaProvider), helper_(helper), progress_(progress) {}

std::u16string MyExporter::ExportHeader() {
    return Line(0, u"<?xml version=\"1.0\"?>") + Line(0, StartTagWithAttribute(u"DictEntryExportData", u"version", u"1.1"));
}

std::u16string MyExporter::EntryContents(IDictionaryLookupResultEntry* entry, int depth) {
    return LanguageElement(entry, true, depth) + LanguageElement(entry, false, depth);
}

std::u16string MyExporter::LanguageFields(IDictionaryLookupResultEntry* entry, bool sourceSide, int depth) {
    if (helper_ == nullptr) throw static_cast<long>(E_NOINTERFACE);
    return sourceSide ? SourcePOS(entry, depth) : TranslationPOSes(entry, depth);
}

void MyExporter::NoteEntriesDone(int count) {
    progress_.NoteBytesProcessed(count);  // a progress object cannot end an export
}

std::u16string MyExporter::POSBlock(std::u16string_view pos, std::u16string_view baseForm, const Features& features,
                                    int depth) {
    std::u16string text = Line(depth, StartTagWithAttribute(u"POS", u"Name", pos));
    text += Line(depth + 1, Tag(u"Inflections"));
    text += Line(depth + 2, Element(u"Base Form", baseForm));
    text += Line(depth + 1, Tag(u"/Inflections"));
    text += Line(depth + 1, Tag(u"Features"));
    for (const auto& [name, value] : features) text += Line(depth + 2, Element(name, value));
    text += Line(depth + 1, Tag(u"/Features"));
    text += Line(depth, Tag(u"/POS"));
    return text;
}

std::u16string MyExporter::SourcePOS(IDictionaryLookupResultEntry* entry, int depth) {
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor;
    entry->QueryInterface(IidOf<IDivedezDictionaryLookupResultEntry>(), vendor.AsOutVoid());
    const std::u16string pos = ReadText([&](BSTR* o) { return entry->get_SourcePartOfSpeech(o); });
    const Bstr baseFormName(u"Base Form"), posName(pos);
    const std::u16string baseForm = FirstOf(
        ReadNames([&](VARIANT* v) { return entry->get_SourceInflection(baseFormName.Get(), v); }));
    Features features;
    for (const std::u16string& name :
         ReadNames([&](VARIANT* v) { return helper_->get_SourceAttrNames(posName.Get(), v); })) {
        if (name.empty()) continue;
        const Bstr attribute(name);
        features.emplace_back(name, vendor ? ReadText([&](BSTR* o) {
                                  return vendor->get_SourceAttribute(attribute.Get(), o);
                              })
                                           : ReadText([&](BSTR* o) {
                                                 return helper_->get_SourceAttrDefaultValue(posName.Get(), attribute.Get(), o);
                                             }));
    }
    return POSBlock(pos, baseForm, features, depth);
}

std::u16string MyExporter::TranslationPOSes(IDictionaryLookupResultEntry* entry, int depth) {
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor;
    entry->QueryInterface(IidOf<IDivedezDictionaryLookupResultEntry>(), vendor.AsOutVoid());
    const std::u16string sourcePOS =
        ReadText([&](BSTR* o) { return entry->get_SourcePartOfSpeech(o); });
    const Bstr sourceName(sourcePOS), baseFormName(u"Base Form");
    std::vector<std::u16string> candidates = ReadNames(
        [&](VARIANT* v) { return helper_->get_TranslationPOSNames(sourceName.Get(), v); });
    if (candidates.empty()) candidates.push_back(u"Unknown");
    if (candidates.front().empty()) candidates.front() = u"Unknown";
    const std::size_t slots = vendor ? candidates.size() : 1;
    const bool determiner = sourcePOS == u"Determiner";
    if (determiner && !vendor) throw static_cast<long>(E_NOINTERFACE);
    std::u16string text;
    for (std::size_t i = 0; i < slots; ++i) {
        const LONG index = static_cast<LONG>(i);
        const std::u16string translation =
            vendor ? ReadText([&](BSTR* o) { return vendor->get_TranslationTranslation(index, o); })
                   : FirstOf(ReadNames([&](VARIANT* v) {
                         return entry->get_TranslationInflection(baseFormName.Get(), v);
                     }));
        if (translation.empty()) continue;
        const std::u16string pos = determiner ? ReadText([&](BSTR* o) {
            return vendor->get_TranslationAttribute(index, Bstr(u"英品詞").Get(), o);
        })
                                              : candidates[i];
        const Bstr posName(pos);
        Features features;
        for (const std::u16string& name : ReadNames(
                 [&](VARIANT* v) { return helper_->get_TranslationAttrNames(posName.Get(), v); })) {
            if (name.empty()) continue;
            const Bstr attribute(name);
            features.emplace_back(
                name, vendor ? ReadText([&](BSTR* o) {
                    return vendor->get_TranslationAttribute(index, attribute.Get(), o);
                })
                             : ReadText([&](BSTR* o) {
                                   return helper_->get_TranslationAttrDefaultValue(posName.Get(), attribute.Get(), o);
                               }));
        }
        text += POSBlock(pos, translation, features, depth);
    }
    return text;
}

}  // namespace pennaro::je::browse
