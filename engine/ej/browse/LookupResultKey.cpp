#include "engine/ej/browse/LookupResultKey.h"

#include <algorithm>
#include <functional>

#include "engine/ej/browse/BrowsingVocabulary.h"
#include "engine/ej/browse/UserEntrySource.h"
#include "engine/ej/morphology/DictionaryIds.h"

namespace pennaro::browse {

namespace {

// The texts of an inflection that cannot be read compare as empty.
std::u16string TextOrEmpty(const std::function<std::u16string()>& read) {
    try {
        return read();
    } catch (long) {
        return {};
    }
}

// Walks the comparison steps; the first that finds a difference decides.
class EntryOrder {
  public:
    // True when a step found a difference; `less` then holds the answer.
    bool Differ(std::u16string_view s, std::u16string_view t) {
        const TextComparison c = CompareWideTexts(s, t);
        if (c.differ) less_ = c.less;
        return c.differ;
    }
    bool Differ(bool x, bool y) {
        if (x != y) less_ = !x;
        return x != y;
    }
    bool Less() const { return less_; }

  private:
    bool less_ = false;
};

bool DecideUserEntries(const UserEntrySource& x, const UserEntrySource& y, EntryOrder& order) {
    const std::u16string xSourcePOS = x.GetSourcePartOfSpeech();
    if (order.Differ(xSourcePOS, y.GetSourcePartOfSpeech())) return true;
    if (order.Differ(x.GetSourceSubPartOfSpeech(), y.GetSourceSubPartOfSpeech())) return true;
    const std::u16string xTranslationPOS = x.GetTranslationPartOfSpeech();
    if (order.Differ(xTranslationPOS, y.GetTranslationPartOfSpeech())) return true;
    if (order.Differ(x.GetTranslationSubPartOfSpeech(), y.GetTranslationSubPartOfSpeech())) {
        return true;
    }
    for (const std::u16string& name : SourceInflectionNamesForPOS(xSourcePOS)) {
        if (order.Differ(TextOrEmpty([&] { return x.GetSourceInflection(name); }),
                         TextOrEmpty([&] { return y.GetSourceInflection(name); }))) {
            return true;
        }
    }
    for (const std::u16string& name : TranslationInflectionNamesForPOS(xTranslationPOS)) {
        if (order.Differ(TextOrEmpty([&] { return x.GetTranslationInflection(name); }),
                         TextOrEmpty([&] { return y.GetTranslationInflection(name); }))) {
            return true;
        }
    }
    for (std::u16string_view slot : {u"1", u"2", u"3"}) {
        if (order.Differ(JoinSemanticAtoms(x.GetSemanticSlot(slot)),
                         JoinSemanticAtoms(y.GetSemanticSlot(slot)))) {
            return true;
        }
    }
    if (order.Differ(x.GetPreferredPOS(), y.GetPreferredPOS())) return true;
    // Postpositions are compared between entries that both have them; an
    // entry without them orders first, so that the order stays a strict weak
    // order over a mix of entries.
    if (order.Differ(x.HasPostpositions(), y.HasPostpositions())) return true;
    if (x.HasPostpositions()) {
        for (UINT index : {0u, 1u}) {
            if (order.Differ(x.GetPostposition(index), y.GetPostposition(index))) return true;
        }
    }
    return false;
}

}  // namespace

TextComparison CompareWideTexts(std::u16string_view s, std::u16string_view t) {
    const std::size_t shorter = std::min(s.size(), t.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const auto a = static_cast<std::uint16_t>(s[i]);
        const auto b = static_cast<std::uint16_t>(t[i]);
        if (a != b) return {true, a < b};
    }
    if (s.size() == t.size()) return {false, false};
    return {true, s.size() < t.size()};
}

std::u16string JoinSemanticAtoms(const std::vector<std::u16string>& atoms) {
    if (atoms.empty()) return u"automatic";
    std::u16string joined = atoms.front();
    for (std::size_t i = 1; i < atoms.size(); ++i) {
        joined += u' ';
        joined += atoms[i];
    }
    return joined;
}

bool CompareUserEntries(IUnknown* x, IUnknown* y) {
    const UserEntrySource xSource(x);
    const UserEntrySource ySource(y);
    EntryOrder order;
    return DecideUserEntries(xSource, ySource, order) && order.Less();
}

bool operator<(const LookupResultKey& a, const LookupResultKey& b) {
    if (a.dictionaryNumber != b.dictionaryNumber) return a.dictionaryNumber < b.dictionaryNumber;
    if (IsUserDictionaryId(a.dictionaryNumber)) {
        return CompareUserEntries(a.userEntry.Get(), b.userEntry.Get());
    }
    return a.entryIdentifier < b.entryIdentifier;
}

}  // namespace pennaro::browse
