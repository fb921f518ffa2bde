#include "engine/je/browse/EntryImporter.h"

#include <climits>
#include <utility>

#include "engine/common/AutomationCall.h"
#include "platform/com/Bstr.h"

namespace pennaro::je::browse {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsWhiteSpaceText(const XmlNode& node) {
    if (node.NodeName() != u"#text") return false;
    for (char16_t c : node.Text())
        if (!IsBlank(c)) return false;
    return true;
}

// The parts of speech of the older layout: the older name, the J-to-E
// source part of speech it becomes, and the English part of speech of its
// translation ("" where it gives none). Read from its second column, the
// table is also the English part of speech of each source part of speech.
struct OldPOSRow {
    std::u16string_view old, source, english;
};
constexpr OldPOSRow kOldPOSRows[] = {
    {u"Noun", u"Noun", u"noun"},
    {u"Verb", u"Verb", u"verb"},
    {u"Adjective", u"Adjective", u"adjective"},
    {u"Adjectival Verb", u"Nominal Adjective", u"adjective"},
    {u"Determiner", u"Determiner", u"adjective"},
    {u"Adverb", u"Adverb", u"adverb"},
    {u"Conjunction", u"Special", u""},
    {u"Prefix", u"Special", u""},
    {u"Suffix", u"Counting Suffix", u"quant"},
};

// The `to` column of the first row whose `from` column is the name; "" for
// none.
std::u16string MapColumn(std::u16string_view name, std::u16string_view OldPOSRow::*from,
                         std::u16string_view OldPOSRow::*to) {
    for (const OldPOSRow& row : kOldPOSRows)
        if (row.*from == name) return std::u16string(row.*to);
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
    return MapColumn(name, &OldPOSRow::old, &OldPOSRow::source);
}

std::u16string MapOldTranslationPOS(std::u16string_view name) {
    return MapColumn(name, &OldPOSRow::old, &OldPOSRow::english);
}

std::u16string MapSourcePOSToEnglishPOS(std::u16string_view name) {
    return MapColumn(name, &OldPOSRow::source, &OldPOSRow::english);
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
    const std::u16string source = ReadText([&](BSTR* o) { return schema->get_SourceLanguage(o); });
    const std::u16string translation =
        ReadText([&](BSTR* o) { return schema->get_TranslationLanguage(o); });
    const bool isSource = language == source;
    if (!isSource && language != translation) return;
    if (version_ == u"1.0")
        ImportLanguageVersion10(entry, node, isSource);
    else
        ImportLanguageCurrent(entry, node, isSource);
}

void MyImporter::ImportLanguageCurrent(IDispatch* entry, const XmlNode& node, bool isSource) {
    const auto user = RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry);
    const auto vendor = RequiredFace<IDivedezDictionaryLookupResultEntry>(entry);
    LONG index = 0;
    for (const XmlNode& child : ReadableChildren(node)) {
        if (child.NodeName() == u"POS") {
            const Bstr name(child.Attribute(u"Name").value_or(u""));
            if (isSource) {
                ThrowIfFailed(vendor->ClearSourceAttribute());
                ThrowIfFailed(user->put_SourcePartOfSpeech(name.Get()));
                ImportPOSElement(entry, child, true, 0);
            } else {
                ThrowIfFailed(vendor->ClearTranslationAttribute(index));
                ThrowIfFailed(
                    vendor->put_TranslationAttribute(index, Bstr(u"英品詞").Get(), name.Get()));
                ImportPOSElement(entry, child, false, index);
            }
        }
        ++index;
    }
}

void MyImporter::ImportLanguageVersion10(IDispatch* entry, const XmlNode& node, bool isSource) {
    const auto user = RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry);
    const auto vendor = RequiredFace<IDivedezDictionaryLookupResultEntry>(entry);
    for (const XmlNode& child : ReadableChildren(node)) {
        const std::u16string name = child.NodeName();
        if (name == u"POS") {
            const std::u16string text = child.Text();
            if (isSource) {
                ThrowIfFailed(vendor->ClearSourceAttribute());
                ThrowIfFailed(user->put_SourcePartOfSpeech(Bstr(MapOldSourcePOS(text)).Get()));
            } else {
                std::u16string english = MapOldTranslationPOS(text);
                if (english.empty())
                    english = MapSourcePOSToEnglishPOS(
                        ReadText([&](BSTR* o) { return user->get_SourcePartOfSpeech(o); }));
                ThrowIfFailed(vendor->ClearTranslationAttribute(0));
                ThrowIfFailed(vendor->put_TranslationAttribute(0, Bstr(u"英品詞").Get(),
                                                               Bstr(english).Get()));
                ThrowIfFailed(user->put_TranslationPartOfSpeech(Bstr(text).Get()));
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
            ThrowIfFailed(
                RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry)->put_SourceInflection(
                    Bstr(u"Base Form").Get(), text.Get()));
        else
            ThrowIfFailed(RequiredFace<IDivedezDictionaryLookupResultEntry>(entry)
                              ->put_TranslationTranslation(index, text.Get()));
    }
}

void MyImporter::ImportFeatures(IDispatch* entry, const XmlNode& node, bool isSource, LONG index) {
    const auto vendor = RequiredFace<IDivedezDictionaryLookupResultEntry>(entry);
    for (const XmlNode& child : ReadableChildren(node)) {
        const Bstr name(child.NodeName()), value(child.Text());
        ThrowIfFailed(isSource ? vendor->put_SourceAttribute(name.Get(), value.Get())
                               : vendor->put_TranslationAttribute(index, name.Get(), value.Get()));
    }
}

void MyImporter::NoteCharactersDone(std::size_t count) {
    if (!progress_.HasProgressObject()) return;
    const INT done = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<INT>(count);
    ThrowIfFailed(progress_.NoteBytesProcessed(done));
}

void MyImporter::CommitEntry(IDispatch* entry) {
    try {
        const auto editing = RequiredFace<IDictionaryBrowsing_UDEditing>(BrowsingObject());
        if (editing->ValidateEntry(entry, errorInterface_.Get()) != S_OK) return;
        if (editing->UpdateEntry(Bstr(dictionaryName_).Get(), nullptr, entry, errorInterface_.Get()) == S_OK)
            ++stored_;
    } catch (...) {
        // Reported by the checks themselves; the import goes on.
    }
}

}  // namespace pennaro::je::browse
