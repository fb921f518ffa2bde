/*
 * Applies the same change to a UDFile_EX_50 and to a plain vector of entries, and reports where
 * the two disagree. Step picks the change, and Add, Remove and Update work out from the vector
 * what the store must answer before they call it. The vector changes only after the store has
 * accepted the change and passed the checks. Check rebuilds both orders from the vector, so the
 * model shares no index code with the store. The model starts empty, so the store must too, and a
 * run should stop at the first difference.
 */
#pragma once
// A randomized run of adds, removes and updates on a user dictionary store,
// checked against an in-memory model: the set of entries, the order of both
// indexes, and every lookup of every stored form. Used by the tests (500
// steps) and by a longer run under bench/. Check() returns the first
// difference found, empty when there is none.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "engine/ej/userdict/tests/UDEntryTestSupport.h"

namespace pennaro::test {

class UDFileOracle {
public:
    // The seed fixes the sequence of changes, so a failing run can be repeated with the same
    // standard library; the distributions may differ between libraries.
    explicit UDFileOracle(unsigned seed) : random_(seed) {}

    // One random change applied to the store and to the model; the text
    // of a difference in what the store answered, empty when none.
    std::string Step(UDFile_EX_50& store) {
        // Rolls 0 to 49 add, 50 to 74 remove and 75 to 99 update. An empty model forces an add,
        // because Stored needs at least one entry to pick from.
        const unsigned roll = Pick(100);
        if (roll < 50 || entries_.empty()) return Add(store, RandomEntry());
        if (roll < 75) {
            // One time in four the victim is a fresh random entry, often absent, so the refusal is
            // exercised too. It is a copy because Remove erases from the vector that Stored refers
            // into.
            const UDEntryInOSS_EX victim = Pick(4) == 0 ? RandomEntry() : Stored();
            return Remove(store, victim);
        }
        const UDEntryInOSS_EX old = Pick(8) == 0 ? RandomEntry() : Stored();
        UDEntryInOSS_EX updated = RandomEntry();
        // One update in three keeps the entry's forms and translation, so it replaces an entry by
        // one that differs in learning data alone.
        if (Pick(3) == 0) {
            updated = old;  // only learning data changes
            updated.SetLearningCount(0, static_cast<std::int32_t>(Pick(40)) * kUDEntryLearningCountScale);
            updated.SetLearningFlags(0, kUDEntryLearningStored);
        }
        return Update(store, old, updated);
    }

    std::string Check(UDFile_EX_50& store) const {
        // The entry set in dictionary order.
        std::vector<UDEntryInOSS_EX> expected = entries_;
        // The model keeps its entries in no useful order, so a copy is sorted with the dictionary
        // comparison.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return CompareUDEntries(a, b) < 0;
        });
        if (store.EntryCount() != expected.size()) return "entry count";
        std::size_t i = 0;
        for (auto it = store.Begin(); !it.AtEnd(); it.Advance(), ++i) {
            // The index is tested first, so a store that lists more entries than it counted gives
            // a difference and not a read past the vector.
            if (i >= expected.size() || StoredForm(it.Current()) != StoredForm(expected[i])) {
                return "group-leader order at " + std::to_string(i);
            }
        }
        // Catches a listing that stopped early, which the loop above cannot see.
        if (i != expected.size()) return "group-leader length";

        // Every index text: its keys' place in the inflection index, every
        // lookup of it, and the number of keys.
        std::map<std::u16string, std::vector<std::string>> byText;
        for (const auto& entry : entries_) {
            for (int form = 0; form < kUDEntryFormSlots; ++form) {
                // Unused form slots have no key in the index. A noun without a plural contributes
                // one.
                if (entry.SourceForm(form).empty()) continue;
                byText[UpperCaseIndexText(entry.InflectionKey(form))].push_back(StoredForm(entry));
            }
        }
        std::size_t keys = 0;
        for (const auto& [text, forms] : byText) {
            const auto at = store.LookupInflection(text);
            // At this point keys is the number of keys of all smaller texts, which is where this
            // text must begin. If CLOCK has two keys and comes first, the next text must start at
            // 2.
            if (at.Index() != keys) return "inflection order of a text";
            keys += forms.size();
            std::vector<std::string> found;
            for (const auto& entry : store.FindWord(text)) found.push_back(StoredForm(entry));
            // Both lists are sorted because the order among entries that share a text is not
            // prescribed here.
            std::vector<std::string> want = forms;
            std::sort(found.begin(), found.end());
            std::sort(want.begin(), want.end());
            if (found != want) return "word lookup";
            // An entry can appear twice under one text: the verbs made below use the same word for
            // forms 1 and 2. The word lookup lists both, while the initial-substring lookup must
            // give each entry once.
            std::set<std::string> distinct(want.begin(), want.end());
            std::vector<std::string> initial;
            // The text goes in lower case, so the store has to fold the case itself.
            for (auto it = store.LookupInitialSubstring(Lowered(text)); !it.AtEnd(); it.Advance()) {
                initial.push_back(StoredForm(it.Current()));
            }
            std::sort(initial.begin(), initial.end());
            if (initial != std::vector<std::string>(distinct.begin(), distinct.end())) {
                return "initial-substring lookup";
            }
            bool longer = false;
            store.FindWord(text, &longer);
            // Texts that begin with this one sort directly after it, so looking at the next text
            // is enough. After LAMP that could be LAMPS, which makes the answer true.
            const auto next = byText.upper_bound(text);
            const bool wantLonger = next != byText.end() && next->first.compare(0, text.size(), text) == 0;
            if (longer != wantLonger) return "longer-key answer";
        }
        if (store.LookupInflection(u"").Count() != keys) return "inflection key count";
        return {};
    }

    std::size_t Size() const { return entries_.size(); }

private:
    // The bounds are inclusive, hence n - 1. n must be at least 1, since 0 would wrap round to the
    // largest unsigned value.
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

    // Folds only A to Z, which covers the letters RandomEntry uses in source forms.
    static std::u16string Lowered(std::u16string text) {
        for (char16_t& c : text) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return text;
    }

    // Few enough words that adds meet equal entries and shared texts.
    UDEntryInOSS_EX RandomEntry() {
        static const char16_t* const kWords[] = {u"lamp", u"desk", u"river", u"stone", u"cloud",
                                                 u"paper", u"glass", u"tower", u"field", u"clock",
                                                 u"bridge", u"garden"};
        static const char16_t* const kTranslations[] = {u"机", u"川", u"石"};
        std::u16string word = kWords[Pick(std::size(kWords))];
        // Turns "lamp" into "Lamp", which has the same index text but a different source form.
        if (Pick(6) == 0) word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
        // A two-word entry such as "lamp desk" starts with another possible entry, which provides
        // cases for the longer-key answer.
        if (Pick(4) == 0) word += u" " + std::u16string(kWords[Pick(std::size(kWords))]);
        UDEntryInOSS_EX entry;
        // One entry in four is a verb with four forms. Its "s" form can share an index text with
        // the plural of a noun made from the same word.
        if (Pick(4) == 0) {
            entry.SetGrossPOS(UserEntryPOS::Verb);
            entry.SetVerbSubtype(AdvancedVerbSubtype::VI);
            entry.SetSourceForm(0, word);
            entry.SetSourceForm(1, word + u"ed");
            entry.SetSourceForm(2, word + u"ed");
            entry.SetSourceForm(3, word + u"s");
            entry.SetTranslation(u"調べる");
            entry.SetInflectedTranslation(u"調べた");
            return entry;
        }
        entry.SetGrossPOS(UserEntryPOS::Noun);
        entry.SetSourceForm(0, word);
        if (Pick(2) == 0) entry.SetSourceForm(1, word + u"s");
        entry.SetTranslation(kTranslations[Pick(std::size(kTranslations))]);
        return entry;
    }

    // The reference points into the vector, so it is good only until the next change to the model.
    const UDEntryInOSS_EX& Stored() { return entries_[Pick(static_cast<unsigned>(entries_.size()))]; }

    // Equals decides what counts as the same entry for the whole model. Returns -1 when there is
    // none.
    int Find(const UDEntryInOSS_EX& entry) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].Equals(entry)) return static_cast<int>(i);
        }
        return -1;
    }

    std::string Add(UDFile_EX_50& store, const UDEntryInOSS_EX& entry) {
        // Looked up before the call, since the expected answer depends on the state before the
        // change.
        const bool present = Find(entry) >= 0;
        try {
            const auto at = store.AddEntry(entry);
            if (present) return "an equal entry was added";
            if (StoredForm(at.Current()) != StoredForm(entry)) return "add: iterator not on the entry";
            entries_.push_back(entry);
        } catch (const NonUniqueEntry&) {
            if (!present) return "add refused as not unique";
        }
        return {};
    }

    std::string Remove(UDFile_EX_50& store, const UDEntryInOSS_EX& entry) {
        const int index = Find(entry);
        try {
            store.RemoveEntry(entry);
            // Returns before the erase below, which would be given an invalid position for an
            // index of -1.
            if (index < 0) return "an absent entry was removed";
            entries_.erase(entries_.begin() + index);
        } catch (const EntryNotInFile&) {
            if (index >= 0) return "remove refused as absent";
        }
        return {};
    }

    std::string Update(UDFile_EX_50& store, const UDEntryInOSS_EX& old, const UDEntryInOSS_EX& updated) {
        const int oldIndex = Find(old);
        const int newIndex = Find(updated);
        enum { kDone, kAbsent, kNotUnique } want = kDone;
        // An absent old entry takes precedence over a clash. An updated entry equal to the old one
        // is no clash, because both have the same index.
        if (oldIndex < 0) want = kAbsent;
        else if (newIndex >= 0 && newIndex != oldIndex) want = kNotUnique;
        try {
            const auto at = store.UpdateEntry(old, updated);
            if (want != kDone) return "update should have failed";
            if (StoredForm(at.Current()) != StoredForm(updated)) return "update: iterator not on the entry";
            // Reached only when the old entry was found, so the index is valid here.
            entries_[oldIndex] = updated;
        } catch (const EntryNotInFile&) {
            if (want != kAbsent) return "update refused as absent";
        } catch (const NonUniqueEntry&) {
            if (want != kNotUnique) return "update refused as not unique";
        }
        return {};
    }

    std::mt19937 random_;
    // Holds no two equal entries: Add and Update write to it only when the model itself foresaw
    // success.
    std::vector<UDEntryInOSS_EX> entries_;
};

}  // namespace pennaro::test
