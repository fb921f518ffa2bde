// The E-to-J word features and semantic classes of an imported entry,
// written as the library's attributes: the Japanese conjugation class and
// meaning class on the entry, the English forms on translation 0 (and the
// adverb of an adjective as translation 1). Unknown tags, classes and
// numbers have no effect. Each feature sets or extends the value present
// when it is read, so their order counts.
#include <string>

#include "engine/common/AutomationCall.h"
#include "engine/je/browse/BrowsingNames.h"
#include "engine/je/browse/EntryAttributeTables.h"
#include "engine/je/browse/EntryImporter.h"
#include "platform/com/Bstr.h"

namespace pennaro::je::browse {

namespace {

// The entry's library face; null when it has none (the features then have
// no effect).
ComPtr<IDivedezDictionaryLookupResultEntry> VendorFaceOf(IDispatch* entry) {
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor;
    if (entry == nullptr || FAILED(entry->QueryInterface(
                                IidOf<IDivedezDictionaryLookupResultEntry>(), vendor.AsOutVoid())))
        return {};
    return vendor;
}

bool IsOneOf(std::u16string_view tag, std::initializer_list<std::u16string_view> tags) {
    for (std::u16string_view t : tags)
        if (t == tag) return true;
    return false;
}

// The attributes of one entry, through its library face.
class Attributes {
  public:
    explicit Attributes(IDivedezDictionaryLookupResultEntry* vendor) : vendor_(vendor) {}
    std::u16string Translation(LONG index, std::u16string_view name) const {
        return ReadText(
            [&](BSTR* o) { return vendor_->get_TranslationAttribute(index, Bstr(name).Get(), o); });
    }
    void SetTranslation(LONG index, std::u16string_view name, std::u16string_view value) const {
        ThrowIfFailed(
            vendor_->put_TranslationAttribute(index, Bstr(name).Get(), Bstr(value).Get()));
    }
    std::u16string Source(std::u16string_view name) const {
        return ReadText([&](BSTR* o) { return vendor_->get_SourceAttribute(Bstr(name).Get(), o); });
    }
    void SetSource(std::u16string_view name, std::u16string_view value) const {
        ThrowIfFailed(vendor_->put_SourceAttribute(Bstr(name).Get(), Bstr(value).Get()));
    }
    void SetTranslationText(LONG index, std::u16string_view text) const {
        ThrowIfFailed(vendor_->put_TranslationTranslation(index, Bstr(text).Get()));
    }

  private:
    IDivedezDictionaryLookupResultEntry* vendor_;
};

// Sets translation 0's attribute to the value the number n picks from
// (number, value) rows; other numbers leave it.
void SetByNumber(const Attributes& a, std::u16string_view name, int n,
                 std::initializer_list<std::pair<int, std::u16string_view>> rows) {
    for (const auto& [number, value] : rows)
        if (number == n) return a.SetTranslation(0, name, value);
}

std::u16string ConjugationClass(int n) {
    if ((n >= 1 && n <= 9) || n == 14) return u"五段";
    if (n == 10) return u"一段";
    if (n == 12) return u"カ変";
    if (n == 13 || n == 20) return u"サ変";
    return {};
}

bool IsParticleWord(std::u16string_view text) {
    for (const std::u16string& word : ParticleWords())
        if (word == text) return true;
    return false;
}

void ImportFeature(const Attributes& a, std::u16string_view tag, const std::u16string& text) {
    const int n = LeadingNumber(text);
    if (tag == u"Verb-HeadPosition") {
        a.SetTranslation(0, u"活用語", text);
    } else if (tag == u"Noun-HeadPosition-Tag") {
        // The position of the inflecting word, as the verbs give it: a decimal number.
        if (!text.empty()) {
            const std::string digits = std::to_string(static_cast<short>(n));
            a.SetTranslation(0, u"活用語", std::u16string(digits.begin(), digits.end()));
        }
    } else if (tag == u"Verb-E-adv") {
        if (!text.empty()) a.SetTranslation(0, IsParticleWord(text) ? u"副詞辞" : u"副詞補", text);
    } else if (tag == u"Verb-J-inf-type") {
        a.SetSource(u"種類", ConjugationClass(n));
    } else if (tag == u"Verb-past-pp") {
        SetByNumber(a, u"過過分", n, {{0, u""}, {1, u"Z"}});
    } else if (tag == u"Verb-ing-form") {
        SetByNumber(a, u"現在分", n, {{0, u""}, {1, u"Z"}});
    } else if (IsOneOf(tag, {u"Verb-head-pronunciation", u"Noun-HeadPronunciation-Tag",
                             u"Adjective-head-pronunciation-Tag", u"Adverb-head-pronunciation-Tag",
                             u"Determiner-head-pronunciation-Tag"})) {
        SetByNumber(a, u"発音", n, {{0, u"C"}, {1, u"V"}});
    } else if (tag == u"Verb-past") {
        if (!text.empty()) a.SetTranslation(0, u"過過分", u"/" + text);
    } else if (tag == u"Verb-past-participle") {
        if (!text.empty()) a.SetTranslation(0, u"過過分", a.Translation(0, u"過過分") + u"/" + text);
    } else if (IsOneOf(tag, {u"Noun-Plural-Tag", u"Suffix-plural-Tag"})) {
        if (!text.empty()) a.SetTranslation(0, u"複数形", u"/" + text);
    } else if (tag == u"Noun-Article-Tag") {
        SetByNumber(a, u"冠詞", n, {{0, u""}, {1, u"THE"}, {2, u""}, {3, u"無"}});
    } else if (tag == u"Noun-eNumberType-Tag") {
        SetByNumber(a, u"複数形", n, {{0, u""}, {1, u"O"}, {2, u"P"}});
    } else if (tag == u"Suffix-inflection-Tag") {
        SetByNumber(a, u"複数形", n, {{0, u""}});
    } else if (IsOneOf(tag, {u"Adjective-comparative-Tag", u"Adverb-comparative-Tag", u"Determiner-comparative-Tag"})) {
        if (!text.empty()) a.SetTranslation(0, u"比較", u"/" + text);
    } else if (IsOneOf(tag,
                       {u"Adjective-superlative-Tag", u"Adverb-superlative-Tag", u"Determiner-superlative-Tag"})) {
        if (!text.empty()) a.SetTranslation(0, u"比較", a.Translation(0, u"比較") + u"/" + text);
    } else if (IsOneOf(tag, {u"Adjective-inflection-Tag", u"Adverb-inflection-Tag", u"Determiner-inflection-Tag"})) {
        SetByNumber(a, u"比較", n, {{0, u""}, {1, u"F"}, {2, u"M"}, {4, u"N"}});
    } else if (tag == u"Adjective-e-adv-lex-Tag") {
        if (!text.empty()) {
            a.SetTranslationText(1, text);
            a.SetTranslation(1, u"英品詞", u"adverb");
        }
    }
}

}  // namespace

void MyImporter::ImportWordFeatures(IDispatch* entry, const XmlNode& node) {
    const ComPtr<IDivedezDictionaryLookupResultEntry> vendor = VendorFaceOf(entry);
    if (!vendor) return;
    const Attributes attributes(vendor.Get());
    for (const XmlNode& child : ReadableChildren(node)) ImportFeature(attributes, child.NodeName(), child.Text());
}

void MyImporter::ImportSemantics(IDispatch* entry, const XmlNode& node) {
    const ComPtr<IDivedezDictionaryLookupResultEntry> vendor = VendorFaceOf(entry);
    if (!vendor) return;
    for (const XmlNode& child : ReadableChildren(node))
        if (child.NodeName() == u"Slot" && child.Attribute(u"Name") == std::u16string(u"1"))
            ImportSemanticSlot(entry, child);
}

void MyImporter::ImportSemanticSlot(IDispatch* entry, const XmlNode& slot) {
    const ComPtr<IDivedezDictionaryLookupResultEntry> vendor = VendorFaceOf(entry);
    if (!vendor) return;
    const Attributes attributes(vendor.Get());
    for (const XmlNode& atom : ReadableChildren(slot)) {
        const std::u16string text = atom.Text();
        if (text.empty() || !attributes.Source(u"種類").empty()) continue;
        for (const SemanticCategory& category : SemanticCategories()) {
            if (category.english != text) continue;
            if (text == u"Place name") {
                ThrowIfFailed(RequiredFace<IDictionaryLookupResultEntry_UDEntry>(entry)
                                  ->put_SourcePartOfSpeech(Bstr(u"ProperNoun").Get()));
                attributes.SetSource(u"種類", u"地名");
            } else {
                attributes.SetSource(u"意味", category.japanese);
            }
            break;
        }
    }
}

}  // namespace pennaro::je::browse
