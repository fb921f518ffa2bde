/*
 * Reads the exchange text back by walking its nodes and putting what it recognises into newly made
 * user entries. ImportText starts the parse, HandleRoot checks the document, and ImportEntries
 * hands each Entry to ImportEntry, which creates the object, fills it child by child and commits
 * it. The entry under construction is itself the shared state: its stored part of speech decides
 * which inflection, slot and learning names are looked up in the schema. The order of elements in
 * the text therefore matters, with Language ahead of LearningData and Semantics.
 */
#include "engine/common/browse/DictionaryEntriesImporter.h"

#include <cmath>
#include <cstdio>

#include "engine/common/AutomationCall.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/xml/XMLCreatorHelper.h"

namespace pennaro::browse {

namespace {

// The text as "%f" reads it: exactly one number, nothing after it but
// white space.
bool ReadCount(const std::u16string& text, float* value) {
    // Characters beyond ASCII are refused before narrowing, since a cast to char could turn them
    // into digits.
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    char rest = 0;
    // The %c catches any leftover: "1.5 " converts one item and passes, "1.5 x" converts two and
    // fails, and empty text converts none. The value may have been stored even when the answer is
    // false, so callers must test the answer first.
    return std::sscanf(narrow.c_str(), "%f %c", value, &rest) == 1;
}

}  // namespace

// Taking the absolute value of one factor keeps the sign: 3 gives 9 and -2 gives -4, where a plain
// square would give 4.
float LinearOfExportedCount(float count) {
    return count * std::fabs(count);
}

DictionaryEntriesImporter::DictionaryEntriesImporter(IUnknown* browsingObject) : browsingObject_(browsingObject) {}

// Takes two steps, since the browsing object hands out its schema as a plain IDispatch that must
// then be asked for the schema interface. Either step can throw.
ComPtr<IDictionaryBrowsingSchema> DictionaryEntriesImporter::Schema() const {
    const auto browsing = RequiredFace<IDictionaryBrowsing>(browsingObject_.Get());
    ComPtr<IDispatch> schemaObject;
    ThrowIfFailed(browsing->get_DictionaryBrowsingSchema(&schemaObject));
    return RequiredFace<IDictionaryBrowsingSchema>(schemaObject.Get());
}

void DictionaryEntriesImporter::ImportText(std::u16string_view text) {
    // Set before parsing, because ImportEntries caps its progress count at this length while the
    // parse is under way.
    totalLength_ = text.size();
    try {
        Parse(text);
    } catch (HRESULT hr) {
        // A catch clause goes by exact type, so where HRESULT is not itself a long, this
        // conversion lets callers catch long alone for every HRESULT failure.
        throw static_cast<long>(hr);  // the reader's refusal, as the engine throws HRESULTs
    }
}

void DictionaryEntriesImporter::HandleRoot(const XmlNode& root) {
    // The writer never declares a document type: a text that does is not
    // one of its texts.
    if (root.DocumentHasTypeDeclaration()) throw static_cast<long>(E_FAIL);
    // A document with another root is no error: it imports nothing and returns normally.
    if (root.NodeName() == u"DictEntryExportData") ImportEntries(root);
}

void DictionaryEntriesImporter::ImportEntries(const XmlNode& root) {
    std::size_t done = 0;
    for (XmlNode child = root.FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeName() == u"Entry") ImportEntry(child);
        // Children that are not entries count too, so progress moves on over passed-over markup.
        // The cap keeps the count within TotalLength: with a length of 1000, children of 400 and
        // 700 characters report 400 and then 1000. An entry is counted after its commit.
        done += child.MarkupLength();
        NoteCharactersDone(std::min(done, totalLength_));
    }
}

// CommitEntry comes last and once per entry, so a throw while the children are read leaves this
// entry uncommitted.
void DictionaryEntriesImporter::ImportEntry(const XmlNode& node) {
    ComPtr<IDispatch> entry;
    ThrowIfFailed(
        RequiredFace<IDictionaryBrowsing_UDEditing>(browsingObject_.Get())->NewEntry(&entry));
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) ImportEntryChild(entry.Get(), child);
    CommitEntry(entry.Get());
}

void DictionaryEntriesImporter::ImportEntryChild(IDispatch* entry, const XmlNode& node) {
    const std::u16string name = node.NodeName();
    if (name == u"Language") {
        ImportLanguage(entry, node);
    } else if (name == u"LearningData") {
        ImportLearningData(entry, node);
    } else if (name == u"Semantics") {
        // The slot names depend on the source part of speech, which is read back from the entry. A
        // Language element that sets it must have been handled before this one.
        const auto user = RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry);
        const std::u16string pos = ReadText([&](BSTR* o) { return user->get_SourcePartOfSpeech(o); });
        for (const auto& [slot, atoms] : ReadSemantics(pos, node)) {
            // A fresh array is made for each slot; a slot element without atoms is still put, with
            // an array of no elements.
            Variant list;
            MakeBstrArrayVariant(atoms.data(), atoms.size(), &list);
            ThrowIfFailed(user->put_SemanticSlot(Bstr(slot).Get(), list));
        }
    }
}

void DictionaryEntriesImporter::ImportLanguage(IDispatch* entry, const XmlNode& node) {
    const std::optional<std::u16string> language = node.Attribute(u"Name");
    if (!language) return;
    const ComPtr<IDictionaryBrowsingSchema> schema = Schema();
    const std::u16string source = ReadText([&](BSTR* o) { return schema->get_SourceLanguage(o); });
    const std::u16string translation = ReadText([&](BSTR* o) { return schema->get_TranslationLanguage(o); });
    // The two tests are independent: if the schema names the same language for both sides, one
    // element fills both. A name that fits neither side is passed over before the entry is
    // touched.
    const bool sides[2] = {*language == source, *language == translation};
    if (!sides[0] && !sides[1]) return;
    const auto user = RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry);
    using Put = HRESULT (IDictionaryLookupResultEntry_UDEntry::*)(BSTR);
    // Pairs each element name with its source and translation setter, so that one loop serves all
    // fields on both sides. A new simple field needs one row here and its line in the exporter's
    // LanguageFields.
    const struct {
        std::u16string_view name;
        Put source, translation;
    } fields[] = {
        {u"POS", &IDictionaryLookupResultEntry_UDEntry::put_SourcePartOfSpeech,
         &IDictionaryLookupResultEntry_UDEntry::put_TranslationPartOfSpeech},
        {u"SubPOS", &IDictionaryLookupResultEntry_UDEntry::put_SourceSubPartOfSpeech,
         &IDictionaryLookupResultEntry_UDEntry::put_TranslationSubPartOfSpeech},
        {u"InflectionPattern", &IDictionaryLookupResultEntry_UDEntry::put_SourceInflectionPattern,
         &IDictionaryLookupResultEntry_UDEntry::put_TranslationInflectionPattern},
        {u"Gender", &IDictionaryLookupResultEntry_UDEntry::put_SourceGender,
         &IDictionaryLookupResultEntry_UDEntry::put_TranslationGender},
        {u"Dialect", &IDictionaryLookupResultEntry_UDEntry::put_SourceDialect,
         &IDictionaryLookupResultEntry_UDEntry::put_TranslationDialect},
    };
    // Children are applied in document order, and a repeated field is put again each time it
    // appears.
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        const std::u16string name = child.NodeName();
        for (const auto& field : fields) {
            if (name != field.name) continue;
            const Bstr text(child.Text());
            for (int side = 0; side < 2; ++side)
                if (sides[side]) ThrowIfFailed(((*user).*(side == 0 ? field.source : field.translation))(text.Get()));
        }
        if (name != u"Inflections") continue;
        // Each matching side reads its own part of speech and its own name list, so the same
        // Inflections element may give different forms for the two sides.
        for (int side = 0; side < 2; ++side) {
            if (!sides[side]) continue;
            const bool isSource = side == 0;
            // The part of speech stored so far decides the names.
            const std::u16string pos = ReadText([&](BSTR* o) {
                return isSource ? user->get_SourcePartOfSpeech(o) : user->get_TranslationPartOfSpeech(o);
            });
            for (const auto& [inflection, form] : ReadInflections(isSource, pos, child)) {
                const Bstr n(inflection), f(form);
                ThrowIfFailed(isSource ? user->put_SourceInflection(n.Get(), f.Get())
                                       : user->put_TranslationInflection(n.Get(), f.Get()));
            }
        }
    }
}

// Goes from schema names to element names, not back: each name is passed through MakeName and
// compared with the element. The result is keyed by the schema's name, which is what the put calls
// need. Elements that match no name for this part of speech are dropped.
DictionaryEntriesImporter::Forms DictionaryEntriesImporter::ReadInflections(bool source, std::u16string_view pos,
                                                                            const XmlNode& node) {
    const ComPtr<IDictionaryBrowsingSchema> schema = Schema();
    const std::vector<std::u16string> names = ReadNames([&](VARIANT* o) {
        return source ? schema->get_SourceInflectionNames(Bstr(pos).Get(), o)
                      : schema->get_TranslationInflectionNames(Bstr(pos).Get(), o);
    });
    Forms forms;
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        const std::u16string element = child.NodeName();
        for (const std::u16string& name : names)
            if (XMLCreatorHelper().MakeName(name) == element) forms.emplace(name, child.Text());  // the first one wins
    }
    return forms;
}

// Slots are found by their Name attribute and must match a schema name exactly; the element's own
// name is not tested. When a slot appears twice, emplace keeps the first and the later atoms are
// discarded.
DictionaryEntriesImporter::Slots DictionaryEntriesImporter::ReadSemantics(std::u16string_view pos,
                                                                          const XmlNode& node) {
    const ComPtr<IDictionaryBrowsingSchema> schema = Schema();
    const std::vector<std::u16string> names =
        ReadNames([&](VARIANT* o) { return schema->get_SemanticSlotNames(Bstr(pos).Get(), o); });
    Slots slots;
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        const std::optional<std::u16string> slot = child.Attribute(u"Name");
        if (!slot) continue;
        for (const std::u16string& name : names) {
            if (name != *slot) continue;
            std::vector<std::u16string> atoms;
            // The exporter's line ends and tabs can show up as text nodes between the atoms; the
            // element test keeps them out of the list.
            for (XmlNode atom = child.FirstChild(); atom; atom = atom.NextSibling())
                if (atom.IsElement()) atoms.push_back(atom.Text());
            slots.emplace(name, std::move(atoms));
        }
    }
    return slots;
}

// Fills counts for the source inflections of the part of speech stored so far. An entry that does
// not offer the learning interface is left as it is, without an error.
void DictionaryEntriesImporter::ImportLearningData(IDispatch* entry, const XmlNode& node) {
    ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
    if (FAILED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid())) ||
        !learning)
        return;
    const auto user = RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry);
    const std::u16string pos = ReadText([&](BSTR* o) { return user->get_SourcePartOfSpeech(o); });
    const std::vector<std::u16string> names = ReadNames(
        [&](VARIANT* o) { return Schema()->get_SourceInflectionNames(Bstr(pos).Get(), o); });
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        const std::u16string element = child.NodeName();
        for (const std::u16string& name : names) {
            if (XMLCreatorHelper().MakeName(name) != element) continue;
            const Bstr n(name);
            FLOAT byDefault = -2.0f;
            ThrowIfFailed(learning->get_DefaultLearningCount(n.Get(), &byDefault));
            float x = 0.0f;
            // The comparison with the default uses the number as exported, before squaring, just
            // as the exporter compared it. With a default of 0, "3.000000" goes on and is put as
            // 9, while "0.000000" and unreadable text leave the count alone.
            if (!ReadCount(child.Text(), &x) || x == byDefault) continue;
            ThrowIfFailed(learning->put_LearningCount(n.Get(), LinearOfExportedCount(x)));
        }
    }
}

// A subclass can override this to show progress, with TotalLength as the full scale.
void DictionaryEntriesImporter::NoteCharactersDone(std::size_t) {}

}  // namespace pennaro::browse
