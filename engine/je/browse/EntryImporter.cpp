#include "engine/je/browse/EntryImporter.h"

#include <climits>
#include <utility>

#include "platform/com/Bstr.h"

namespace pennaro::je::browse {

namespace {

void Check(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

template <typename Face>
ComPtr<Face> FaceOf(IUnknown* object) {
    ComPtr<Face> face;
    if (object == nullptr || FAILED(object->QueryInterface(IidOf<Face>(), face.AsOutVoid())) || !face)
        throw static_cast<long>(E_NOINTERFACE);
    return face;
}

template <typename Call>
std::u16string TextOf(Call call) {
    Bstr text;
    Check(call(&text));
    return std::u16string(text.View());
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsWhiteSpaceText(const XmlNode& node) {
    if (node.NodeName() != u"#text") return false;
    for (char16_t c : node.Text())
        if (!IsBlank(c)) return false;
    return true;
}

std::u16string Lookup(std::u16string_view name,
                      std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> table) {
    for (const auto& [from, to] : table)
        if (from == name) return std::u16string(to);
    return {};
}

}  // namespace

std::vector<XmlNode> ReadableChildren(const XmlNode& node) {
    std::vector<XmlNode> children;
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling())
        if (!IsWhiteSpaceText(child)) children.push_back(child);
    return children;
}

std::u16string MapOldSourcePOS(std::u16string_view name) {
    return Lookup(name, {{u"Noun", u"Noun"},
                         {u"Verb", u"Verb"},
                         {u"Adjective", u"Adjective"},
                         {u"Adjectival Verb", u"Nominal Adjective"},
                         {u"Determiner", u"Determiner"},
                         {u"Adverb", u"Adverb"},
                         {u"Conjunction", u"Special"},
                         {u"Prefix", u"Special"},
                         {u"Suffix", u"Counting Suffix"}});
}

std::u16string MapOldTranslationPOS(std::u16string_view name) {
    return Lookup(name, {{u"Noun", u"noun"},
                         {u"Verb", u"verb"},
                         {u"Adjective", u"adjective"},
                         {u"Adjectival Verb", u"adjective"},
                         {u"Determiner", u"adjective"},
                         {u"Adverb", u"adverb"},
                         {u"Suffix", u"quant"}});
}

std::u16string MapSourcePOSToEnglishPOS(std::u16string_view name) {
    return Lookup(name, {{u"Noun", u"noun"},
                         {u"Verb", u"verb"},
                         {u"Adjective", u"adjective"},
                         {u"Nominal Adjective", u"adjective"},
                         {u"Determiner", u"adjective"},
                         {u"Adverb", u"adverb"},
                         {u"Counting Suffix", u"quant"}});
}

MyImporter::MyImporter(IUnknown* owner, std::u16string dictionaryName, IDispatch* errorInterface,
                       IDispatch* progress)
    : DictionaryEntriesImporter(owner),
      dictionaryName_(std::move(dictionaryName)),
      errorInterface_(errorInterface),
      progress_(progress) {}

void MyImporter::ImportText(std::u16string_view text) {
    try {
        DictionaryEntriesImporter::ImportText(text);
    } catch (long) {
        if (refusal_.empty() && LastError()) {
            const XmlParseError& error = *LastError();
            refusal_ = error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.message : error.message;
        }
        throw;
    }
}

void MyImporter::HandleRoot(const XmlNode& root) {
    if (root.DocumentHasTypeDeclaration()) {
        refusal_ = "the text declares a document type";
        throw static_cast<long>(E_FAIL);
    }
    if (root.NodeName() == u"DictEntryExportData") version_ = root.Attribute(u"version").value_or(u"");
    DictionaryEntriesImporter::HandleRoot(root);
}

void MyImporter::ImportEntryChild(IDispatch* entry, const XmlNode& node) {
    const std::u16string name = node.NodeName();
    if (name == u"WordFeatures")
        ImportWordFeatures(entry, node);
    else if (name == u"Semantics")
        ImportSemantics(entry, node);
    else if (name == u"Language")
        ImportLanguage(entry, node);
    else if (name == u"LearningData")
        ImportLearningData(entry, node);
}

void MyImporter::ImportLanguage(IDispatch* entry, const XmlNode& node) {
    const std::u16string language = node.Attribute(u"Name").value_or(u"");
    const ComPtr<IDictionaryBrowsingSchema> schema = Schema();
    const std::u16string source = TextOf([&](BSTR* o) { return schema->get_SourceLanguage(o); });
    const std::u16string translation = TextOf([&](BSTR* o) { return schema->get_TranslationLanguage(o); });
    const bool isSource = language == source;
    if (!isSource && language != translation) return;
    if (version_ == u"1.0")
        ImportLanguageVersion10(entry, node, isSource);
    else
        ImportLanguageCurrent(entry, node, isSource);
}

void MyImporter::ImportLanguageCurrent(IDispatch* entry, const XmlNode& node, bool isSource) {
    const auto user = FaceOf<IDictionaryLookupResultEntry_UDEntry>(entry);
    const auto vendor = FaceOf<IDivedezDictionaryLookupResultEntry>(entry);
    LONG index = 0;
    for (const XmlNode& child : ReadableChildren(node)) {
        if (child.NodeName() == u"POS") {
            const Bstr name(child.Attribute(u"Name").value_or(u""));
            if (isSource) {
                Check(vendor->ClearSourceAttribute());
                Check(user->put_SourcePartOfSpeech(name.Get()));
                ImportPOSElement(entry, child, true, 0);
            } else {
                Check(vendor->ClearTranslationAttribute(index));
                Check(vendor->put_TranslationAttribute(index, Bstr(u"英品詞").Get(), name.Get()));
                ImportPOSElement(entry, child, false, index);
            }
        }
        ++index;
    }
}

void MyImporter::ImportLanguageVersion10(IDispatch* entry, const XmlNode& node, bool isSource) {
    const auto user = FaceOf<IDictionaryLookupResultEntry_UDEntry>(entry);
    const auto vendor = FaceOf<IDivedezDictionaryLookupResultEntry>(entry);
    for (const XmlNode& child : ReadableChildren(node)) {
        const std::u16string name = child.NodeName();
        if (name == u"POS") {
            const std::u16string text = child.Text();
            if (isSource) {
                Check(vendor->ClearSourceAttribute());
                Check(user->put_SourcePartOfSpeech(Bstr(MapOldSourcePOS(text)).Get()));
            } else {
                std::u16string english = MapOldTranslationPOS(text);
                if (english.empty())
                    english = MapSourcePOSToEnglishPOS(TextOf([&](BSTR* o) { return user->get_SourcePartOfSpeech(o); }));
                Check(vendor->ClearTranslationAttribute(0));
                Check(vendor->put_TranslationAttribute(0, Bstr(u"英品詞").Get(), Bstr(english).Get()));
                Check(user->put_TranslationPartOfSpeech(Bstr(text).Get()));
            }
        } else if (name == u"Inflections") {
            ImportInflections(entry, child, isSource, 0);
        }
    }
}

void MyImporter::ImportPOSElement(IDispatch* entry, const XmlNode& node, bool isSource, LONG index) {
    for (const XmlNode& child : ReadableChildren(node)) {
        const std::u16string name = child.NodeName();
        if (name == u"Inflections")
            ImportInflections(entry, child, isSource, index);
        else if (name == u"Features")
            ImportFeatures(entry, child, isSource, index);
    }
}

void MyImporter::ImportInflections(IDispatch* entry, const XmlNode& node, bool isSource, LONG index) {
    for (const XmlNode& child : ReadableChildren(node)) {
        if (child.NodeName() != u"Base-Form") continue;
        const Bstr text(child.Text());
        if (isSource)
            Check(FaceOf<IDictionaryLookupResultEntry_UDEntry>(entry)->put_SourceInflection(Bstr(u"Base Form").Get(),
                                                                                           text.Get()));
        else
            Check(FaceOf<IDivedezDictionaryLookupResultEntry>(entry)->put_TranslationTranslation(index, text.Get()));
    }
}

void MyImporter::ImportFeatures(IDispatch* entry, const XmlNode& node, bool isSource, LONG index) {
    const auto vendor = FaceOf<IDivedezDictionaryLookupResultEntry>(entry);
    for (const XmlNode& child : ReadableChildren(node)) {
        const Bstr name(child.NodeName()), value(child.Text());
        Check(isSource ? vendor->put_SourceAttribute(name.Get(), value.Get())
                       : vendor->put_TranslationAttribute(index, name.Get(), value.Get()));
    }
}

void MyImporter::NoteCharactersDone(std::size_t count) {
    if (!progress_.HasProgressObject()) return;
    const INT done = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<INT>(count);
    Check(progress_.NoteBytesProcessed(done));
}

void MyImporter::CommitEntry(IDispatch* entry) {
    try {
        const auto editing = FaceOf<IDictionaryBrowsing_UDEditing>(BrowsingObject());
        if (editing->ValidateEntry(entry, errorInterface_.Get()) != S_OK) return;
        if (editing->UpdateEntry(Bstr(dictionaryName_).Get(), nullptr, entry, errorInterface_.Get()) == S_OK)
            ++stored_;
    } catch (...) {
        // Reported by the checks themselves; the import goes on.
    }
}

}  // namespace pennaro::je::browse
