/*
 * Builds the entry exchange text as nested strings, each element method returning its finished
 * lines for its caller to join. ExportEntries runs from header to footer and sends each usable
 * object through EntryElement and EntryContents to the language, learning, semantics and
 * preferred-mark writers. The part of speech read from an entry selects inflection and slot names
 * from the schema, and those names then drive the reads of the entry itself. The schema provider
 * is the one member kept here, so nothing carries over from one entry to the next. AnswerExport
 * wraps any such writer for an automation caller.
 */
#include "engine/common/browse/DictionaryEntriesExporter.h"

#include <cstdio>

#include "engine/common/AutomationCall.h"
#include "engine/common/browse/ProgressNotifier.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro::browse {

namespace {

// DictionaryEntriesImporter compares nodes with its own literals of the root, Entry, Language, the
// field names and the Name attribute. A spelling changed here has to change there too, or the
// importer passes the element over.
constexpr std::u16string_view kEntry = u"Entry", kRoot = u"DictEntryExportData", kPOS = u"POS",
                              kSubPOS = u"SubPOS", kPattern = u"InflectionPattern", kGender = u"Gender",
                              kDialect = u"Dialect", kLearningData = u"LearningData", kSemantics = u"Semantics",
                              kSlot = u"Slot", kPreferredPOS = u"PreferredPOS", kInflections = u"Inflections",
                              kLanguage = u"Language", kName = u"Name";

// Gives the slash and the name without brackets; callers pass the result through Tag to get the
// closing markup.
std::u16string EndTag(std::u16string_view name) {
    return std::u16string(kXmlSlash) + std::u16string(name);
}

// The comparison is exact, so "Unknown" and the empty string are dropped while "unknown" would be
// written.
bool IsKnown(const std::u16string& value) {
    return !value.empty() && value != u"Unknown";
}

}  // namespace

HRESULT AnswerExport(
    const VARIANT& arrayOfEntries, IDispatch* progress, BSTR* exportText,
    const std::function<std::u16string(const std::vector<ComPtr<IUnknown>>&)>& write) {
    // Nothing can be answered without an out pointer, so this test comes before any read. Clearing
    // the target next means that a failure on the way leaves the caller a null text instead of an
    // old pointer.
    if (exportText == nullptr) return E_POINTER;
    *exportText = nullptr;
    // Declared outside the lambda because the text has to outlive the guarded call: it is filled
    // inside and handed over only after hr has been checked.
    std::u16string text;
    const HRESULT hr = RunAutomationCall([&] {
        std::vector<ComPtr<IUnknown>> entries;
        ThrowIfFailed(SafeArrayToInterfaceVector(arrayOfEntries, &entries));
        text = write(entries);
    });
    if (FAILED(hr)) return hr;
    const HRESULT answered = AnswerText(text, exportText);
    // A failed read, write or hand-over returns without Done, so the progress object cannot take
    // Done as a signal that comes on every path.
    if (SUCCEEDED(answered) && progress != nullptr) ProgressNotifier(progress).Done(true);
    return answered;
}

// Six decimals are written, so 1.5 gives "1.500000". The longest finite float needs a sign, 39
// digits, a point and 6 decimals, 47 characters in all, which fits the buffer with its terminator.
std::u16string FormatLearningCount(float count) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(count));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

DictionaryEntriesExporter::DictionaryEntriesExporter(IUnknown* schemaProvider) : schemaProvider_(schemaProvider) {}

// The interface is asked for at each call and not cached, so a provider that lacks it fails at the
// first use, not in the constructor.
ComPtr<IDictionaryBrowsingSchema> DictionaryEntriesExporter::Schema() const {
    return RequiredFace<IDictionaryBrowsingSchema>(schemaProvider_.Get());
}

std::u16string DictionaryEntriesExporter::Line(int depth, std::u16string_view markup) const {
    return Indent(depth) + std::u16string(markup) + std::u16string(kXmlLineEnd);
}

// The root element stays open here. Text made piecewise with ExportEntry needs this before the
// entries and ExportFooter after them to be well-formed.
std::u16string DictionaryEntriesExporter::ExportHeader() {
    return Line(0, u"<?xml version=\"1.0\"?>") + Line(0, StartTagWithAttribute(kRoot, u"version", u"1.0"));
}

std::u16string DictionaryEntriesExporter::ExportFooter() {
    return Line(0, Tag(EndTag(kRoot)));
}

std::u16string DictionaryEntriesExporter::ExportEntries(const std::vector<ComPtr<IUnknown>>& entries) {
    std::u16string text = ExportHeader();
    int done = 0;
    for (const ComPtr<IUnknown>& object : entries) {
        ComPtr<IDictionaryLookupResultEntry> entry;
        // The last test also skips an object that reports success but stores no pointer.
        if (object && SUCCEEDED(object->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid())) && entry) {
            // Keeps at least 1000 characters spare and doubles when they run out, so a long export
            // is not copied for every entry. With 5000 characters in a capacity of 5500, 5500 <
            // 6000 and the capacity is raised to 12000.
            if (text.capacity() < text.size() + 1000) text.reserve(2 * (text.size() + 1000));
            text += EntryElement(entry.Get(), 1);
        }
        NoteEntriesDone(++done);
    }
    return text + ExportFooter();
}

// Uses depth 1, as ExportEntries does, so the result can stand unchanged between header and
// footer.
std::u16string DictionaryEntriesExporter::ExportEntry(IUnknown* object) {
    ComPtr<IDictionaryLookupResultEntry> entry;
    if (object == nullptr || FAILED(object->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid())) ||
        !entry)
        return {};
    return EntryElement(entry.Get(), 1);
}

std::u16string DictionaryEntriesExporter::EntryElement(IDictionaryLookupResultEntry* entry, int depth) {
    return Line(depth, Tag(kEntry)) + EntryContents(entry, depth + 1) + Line(depth, Tag(EndTag(kEntry)));
}

// The order of the joined pieces matters to the importer, which reads the source part of speech
// back from the new entry to find its learning and slot names. Language elements must therefore
// come first. The calls themselves may run in any order, since C++ does not fix it for the
// operands of +, so no piece may rely on another having been made.
std::u16string DictionaryEntriesExporter::EntryContents(IDictionaryLookupResultEntry* entry, int depth) {
    return LanguageElement(entry, true, depth) + LanguageElement(entry, false, depth) +
           LearningDataElement(entry, depth) + SemanticsElement(entry, depth) + PreferredPOSElement(entry, depth);
}

// The importer recognises the side by comparing this Name with its own schema's two language
// names, not by the position of the element.
std::u16string DictionaryEntriesExporter::LanguageElement(IDictionaryLookupResultEntry* entry, bool source,
                                                          int depth) {
    const ComPtr<IDictionaryBrowsingSchema> schema = Schema();
    const std::u16string language = ReadText([&](BSTR* out) {
        return source ? schema->get_SourceLanguage(out) : schema->get_TranslationLanguage(out);
    });
    return Line(depth, StartTagWithAttribute(kLanguage, kName, language)) + LanguageFields(entry, source, depth + 1) +
           Line(depth, Tag(EndTag(kLanguage)));
}

std::u16string DictionaryEntriesExporter::LanguageFields(IDictionaryLookupResultEntry* e, bool source, int f) {
    const std::u16string pos =
        ReadText([&](BSTR* o) { return source ? e->get_SourcePartOfSpeech(o) : e->get_TranslationPartOfSpeech(o); });
    const std::u16string sub = ReadText(
        [&](BSTR* o) { return source ? e->get_SourceSubPartOfSpeech(o) : e->get_TranslationSubPartOfSpeech(o); });
    const std::u16string pattern = ReadText([&](BSTR* o) {
        return source ? e->get_SourceInflectionPattern(o) : e->get_TranslationInflectionPattern(o);
    });
    const std::u16string gender =
        ReadText([&](BSTR* o) { return source ? e->get_SourceGender(o) : e->get_TranslationGender(o); });
    const std::u16string dialect =
        ReadText([&](BSTR* o) { return source ? e->get_SourceDialect(o) : e->get_TranslationDialect(o); });
    // The part of speech is written even when empty or "Unknown", unlike the four fields below. It
    // also has to precede the inflections, because the importer picks their names by the part of
    // speech stored so far.
    std::u16string text = Line(f, Element(kPOS, pos));
    if (IsKnown(sub)) text += Line(f, Element(kSubPOS, sub));
    if (IsKnown(pattern)) text += Line(f, Element(kPattern, pattern));
    if (IsKnown(gender)) text += Line(f, Element(kGender, gender));
    if (IsKnown(dialect)) text += Line(f, Element(kDialect, dialect));
    text += Line(f, Tag(kInflections));
    for (const auto& [name, form] : InflectionForms(e, source))
        if (!form.empty()) text += Line(f + 1, Element(name, form));
    text += Line(f, Tag(EndTag(kInflections)));
    return text;
}

// Maps every inflection name the schema lists for the part of speech to its form. A name without a
// readable form stays in the map with an empty string: LanguageFields skips it, but
// LearningDataElement still needs the name to ask for its count.
DictionaryEntriesExporter::Forms DictionaryEntriesExporter::InflectionForms(IDictionaryLookupResultEntry* e,
                                                                            bool source) {
    const std::u16string pos =
        ReadText([&](BSTR* o) { return source ? e->get_SourcePartOfSpeech(o) : e->get_TranslationPartOfSpeech(o); });
    Forms forms;
    for (const std::u16string& name : source ? SourceInflectionNamesFor(pos) : TranslationInflectionNamesFor(pos)) {
        std::u16string form;
        // The guard covers one inflection, so a failure here costs that form alone. The reads of
        // the part of speech and of the name list stand outside it and end the export when they
        // fail.
        try {
            Variant list;
            const Bstr n(name);
            if (SUCCEEDED(source ? e->get_SourceInflection(n.Get(), &list) : e->get_TranslationInflection(n.Get(), &list))) {
                const Names texts = StringListFromVariant(list);
                // An entry may give several texts for one inflection; the first is taken and the
                // others are not exported.
                if (!texts.empty()) form = texts.front();
            }
        } catch (...) {
            form.clear();  // an unreadable form is no form
        }
        forms.emplace(name, std::move(form));
    }
    return forms;
}

// The temporary Bstr lives until the call has returned, so the schema must get its names from it
// during the call. The two methods below work alike.
DictionaryEntriesExporter::Names DictionaryEntriesExporter::SourceInflectionNamesFor(std::u16string_view pos) {
    return ReadNames(
        [&](VARIANT* o) { return Schema()->get_SourceInflectionNames(Bstr(pos).Get(), o); });
}

DictionaryEntriesExporter::Names DictionaryEntriesExporter::TranslationInflectionNamesFor(std::u16string_view pos) {
    return ReadNames(
        [&](VARIANT* o) { return Schema()->get_TranslationInflectionNames(Bstr(pos).Get(), o); });
}

DictionaryEntriesExporter::Names DictionaryEntriesExporter::SemanticSlotNamesFor(std::u16string_view pos) {
    return ReadNames(
        [&](VARIANT* o) { return Schema()->get_SemanticSlotNames(Bstr(pos).Get(), o); });
}

// Writes a count only where it differs from the default, and no element at all when none does.
// With a default of 0, a count of 3 gives a line with "3.000000" and a count of 0 gives none.
std::u16string DictionaryEntriesExporter::LearningDataElement(IDictionaryLookupResultEntry* e, int d) {
    ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
    if (FAILED(e->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid())) || !learning)
        return {};
    std::u16string lines;
    for (const auto& [name, form] : InflectionForms(e, true)) {
        const Bstr n(name);
        // Both start from the same value, so if neither call stores anything they compare equal
        // and no line is written.
        FLOAT count = -2.0f, byDefault = -2.0f;
        ThrowIfFailed(learning->get_LearningCount(n.Get(), &count));
        ThrowIfFailed(learning->get_DefaultLearningCount(n.Get(), &byDefault));
        if (count != byDefault) lines += Line(d + 1, Element(name, FormatLearningCount(count)));
    }
    if (lines.empty()) return {};
    return Line(d, Tag(kLearningData)) + lines + Line(d, Tag(EndTag(kLearningData)));
}

std::u16string DictionaryEntriesExporter::SemanticsElement(IDictionaryLookupResultEntry* e, int d) {
    const std::u16string pos = ReadText([&](BSTR* o) { return e->get_SourcePartOfSpeech(o); });
    const Names slots = SemanticSlotNamesFor(pos);
    if (slots.empty()) return {};
    std::u16string text = Line(d, Tag(kSemantics));
    // Every slot of the schema gets its element, even one whose atoms are missing or unreadable;
    // it then stands empty.
    for (const std::u16string& slot : slots) {
        text += Line(d + 1, StartTagWithAttribute(kSlot, kName, slot));
        Names atoms;
        try {
            Variant list;
            if (SUCCEEDED(e->get_SemanticSlot(Bstr(slot).Get(), &list))) atoms = StringListFromVariant(list);
        } catch (...) {
            atoms.clear();
        }
        text += AtomElements(atoms, d + 2);
        text += Line(d + 1, Tag(EndTag(kSlot)));
    }
    return text + Line(d, Tag(EndTag(kSemantics)));
}

// Numbers the elements from zero: two atoms become I-0 and I-1. The importer ignores these names
// and relies on document order.
std::u16string DictionaryEntriesExporter::AtomElements(const Names& atoms, int d) {
    std::u16string text;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::string name = "I-" + std::to_string(i);
        text += Line(d, Element(std::u16string(name.begin(), name.end()), atoms[i]));
    }
    return text;
}

// The presence of the element is the mark, so its text is empty. An entry without the user-entry
// interface, or with a preferred value of 0, gives no line.
std::u16string DictionaryEntriesExporter::PreferredPOSElement(IDictionaryLookupResultEntry* e, int d) {
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    if (FAILED(e->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid())) || !user) return {};
    LONG preferred = 0;
    ThrowIfFailed(user->get_PreferredPOS(&preferred));
    return preferred != 0 ? Line(d, Element(kPreferredPOS, u"")) : std::u16string();
}

// Does nothing here; a subclass overrides it to follow progress. The count starts at 1 and
// includes skipped objects, so it ends at the size of the list.
void DictionaryEntriesExporter::NoteEntriesDone(int) {}

}  // namespace pennaro::browse
