/*
 * Turns positions in a user dictionary file into engine entries, through four kinds of iterator
 * body. Each body loads the group its file-side iterator stands on into a GroupView and searches
 * that view for a form to yield; when the forms run out, it moves the file-side iterator and loads
 * again. The two lookup bodies go forward only and stay finished once done, while the two in-order
 * bodies share a walk that goes both ways. A load has to follow every move, because the searches
 * read only the loaded view. The Make functions at the end wrap each body in its handle.
 */
#include "engine/ej/userdict/UserDictionaryIterators.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/ej/strings/NarrowStringHelpers.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Success codes other than S_OK pass, so a caller that must tell them apart looks at the result
// itself.
void Check(HRESULT hr) {
    if (FAILED(hr)) throw HResultError{hr};
}

std::string UpperAscii(std::string text) {
    UpperCaseStringFrom(text, 0);
    return text;
}

std::string FormText(const UDEntryInOSS_EX& record, int form) {
    return ConvertWideToNarrowAnsi(record.SourceForm(form));
}

// Whether a form of a group becomes an entry: it has text and a code row.
bool IsEntryForm(const UDEntryInOSS_EX& record, int form) {
    // The range test comes first because the later tests use the index. These are the tests
    // MakeUserEntry makes, so a form that passes here can become an entry.
    return form >= 0 && form < record.FormCount() && !record.SourceForm(form).empty() &&
           FindUserEntryCodeRow(record, form).has_value();
}

// The group a file-side iterator stands on, read once per position.
struct GroupView {
    // Null while no group is loaded, which the walks take as the sign of the end.
    ComPtr<IUDEntryGroup> group;
    UDEntryInOSS_EX record;
    bool valid = false;  // passes its own validation

    // False (and an empty view) when the iterator stands past its end.
    template <class Iterator>
    bool Load(Iterator* groups) {
        // Cleared before the file is asked, so neither a failing call nor the end leaves the
        // previous group behind.
        group = nullptr;
        record = UDEntryInOSS_EX();
        valid = false;
        LONG atEnd = 1;
        Check(groups->AtEnd(&atEnd));
        if (atEnd) return false;
        Check(groups->Current(&group));
        // Only S_OK counts as valid; any other result marks the group without ending the walk. The
        // record is read either way, since the in-order walks also visit groups that fail
        // validation.
        valid = group->Validate(nullptr, nullptr) == S_OK;
        record = UDEntryFromGroup(group.Get());
        return true;
    }

    // The search includes from itself, so a form that already has an entry is returned unchanged.
    // -1 means the rest of the group has none.
    int FirstEntryForm(int from) const {
        for (int form = std::max(from, 0); form < record.FormCount(); ++form)
            if (IsEntryForm(record, form)) return form;
        return -1;
    }
    // The bound is exclusive: with below 3 in a group of 5 forms, the search starts at form 2. A
    // bound above the form count is cut down to it.
    int LastEntryForm(int below) const {
        for (int form = std::min(below, record.FormCount()) - 1; form >= 0; --form)
            if (IsEntryForm(record, form)) return form;
        return -1;
    }
};

LONG PositionOf(IUDEntryIterator* groups) {
    LONG position = 0;
    Check(groups->Position(&position));
    return position;
}

// A new in-order iterator of the file at `position`.
ComPtr<IUDEntryBidirectionalIterator> InOrderAt(const UDFileInterfaces& files, LONG position) {
    if (!files.fileInterface) throw HResultError{E_NOINTERFACE};
    ComPtr<IUDEntryBidirectionalIterator> groups;
    Check(files.fileInterface->GetInOrderIterator(&groups));
    // A new iterator already stands on the first group, position 0, so only other places need a
    // move.
    if (position != 0) Check(groups->MoveTo(position));
    return groups;
}

// What every user dictionary iterator body holds.
struct Owner {
    explicit Owner(DictionaryRep_EX_50UserDict* dictionary) : body(dictionary), keep(dictionary) {}
    // The same pointer is held twice: body for calls on the concrete class, keep for the
    // reference.
    DictionaryRep_EX_50UserDict* body;
    Dictionary_EX keep;  // the body lives as long as its iterators
    const UDFileInterfaces& Files() const { return body->Files(); }
};

// ------------------------------------------------------ lookups

// What both lookup bodies share: the key, the group they stand on, the form
// found there, and a file-side lookup of their own for a clone.
class FormLookupRep : public ForwardIteratorRep_<Entry_EX> {
public:
    Entry_EX Current() const override { return current_; }
    // Steps off the current form and lets Search find the next one. form_ lasts between calls, so
    // the search resumes inside the group. Once done, further calls change nothing.
    void Advance() override {
        if (done_) return;
        ++form_;
        Search();
    }
    bool AtEnd() const override { return done_; }

protected:
    // The derived constructors run Search themselves, because a virtual call from here would not
    // reach their override.
    FormLookupRep(DictionaryRep_EX_50UserDict* dictionary, std::string word)
        : owner_(dictionary), word_(std::move(word)), key_(UpperAscii(word_)) {}

    // From form_ of the current group on to the next form to yield, or done.
    virtual void Search() = 0;

    IUDFileTranslation* Translation() const {
        if (!owner_.Files().translationInterface) throw HResultError{E_NOINTERFACE};
        return owner_.Files().translationInterface.Get();
    }
    Bstr Word() const { return Bstr(std::u16string_view(ConvertNarrowToWideAnsi(word_))); }
    // On false current_ stays empty, as Search cleared it, and the caller tries the next form.
    bool Yield(int form) {
        std::optional<Entry_EX> entry = MakeUserEntry(owner_.body, at_.group.Get(), form);
        if (!entry) return false;
        current_ = std::move(*entry);
        return true;
    }
    // Finished bodies of one kind and one dictionary are equal wherever they stopped. Otherwise
    // the form index must agree and samePosition compares the groups, which each lookup body
    // measures in its own way.
    template <class Rep>
    bool SamePlace(const ForwardIteratorRep_<Entry_EX>& other, bool (Rep::*samePosition)(const Rep&) const) const {
        auto* same = dynamic_cast<const Rep*>(&other);
        if (!same || same->owner_.body != owner_.body || same->done_ != done_) return false;
        return done_ || (same->form_ == form_ && (static_cast<const Rep*>(this)->*samePosition)(*same));
    }

    Owner owner_;
    std::string word_;  // as given, for a clone's own lookup
    std::string key_;   // upper-cased
    GroupView at_;
    int form_ = 0;
    bool done_ = false;
    Entry_EX current_;
};

// The candidates answer a lookup of initial substrings, so a group may hold no form equal to the
// key; each form is compared again here.
class MatchingInflectionIteratorRep final : public FormLookupRep {
public:
    MatchingInflectionIteratorRep(DictionaryRep_EX_50UserDict* dictionary,
                                  ComPtr<IUDEntryIterator> groups, std::string key)
        : FormLookupRep(dictionary, std::move(key)), groups_(std::move(groups)) {
        // With no group at all the body is done at once, and Search then only clears current_.
        done_ = !at_.Load(groups_.Get());
        Search();
    }

    // The clone looks the key up again and walks as far as this body.
    MatchingInflectionIteratorRep* Clone() const override {
        // The copy at first shares groups_ with this body, so a move of one would shift the other;
        // it gets its own iterator before it is handed out. The unique_ptr frees the copy if a
        // file call throws.
        auto copy = std::make_unique<MatchingInflectionIteratorRep>(*this);
        ComPtr<IUDEntryIterator> groups;
        LONG longer = 0;
        Check(Translation()->LookupInitialSubstrings(Word().Get(), &groups, &longer));
        // Replays the moves made so far: with steps_ at 3 the new iterator is advanced three
        // times. The view and form_ came along with the copy and need no new load.
        for (long step = 0; step < steps_; ++step) Check(groups->Next());
        copy->groups_ = std::move(groups);
        return copy.release();
    }
    bool Equals(const ForwardIteratorRep_<Entry_EX>& other) const override {
        return SamePlace(other, &MatchingInflectionIteratorRep::SameSteps);
    }

private:
    bool SameSteps(const MatchingInflectionIteratorRep& other) const { return other.steps_ == steps_; }

    // Compares the key form, which leaves out the trailing words some verbs and adjectives carry.
    // For the key "Look", key_ is "LOOK"; a VT_prep form "look at" is cut to "look", upper-cased
    // to "LOOK" and yielded.
    void Search() override {
        current_ = Entry_EX();
        while (!done_) {
            if (at_.valid) {
                const UDEntryInOSS_EX& r = at_.record;
                for (; form_ < r.FormCount(); ++form_) {
                    const std::string form = FormText(r, form_);
                    if (form.empty() ||
                        UpperAscii(KeyForm(form, r.GrossPOS(), r.VerbSubtype(), r.AdjectiveSubtype())) != key_)
                        continue;
                    if (Yield(form_)) return;
                }
            }
            // The next group is searched from its first form. Each move has to be counted in
            // steps_, on which both Clone and Equals rely.
            form_ = 0;
            Check(groups_->Next());
            ++steps_;
            done_ = !at_.Load(groups_.Get());
        }
    }

    ComPtr<IUDEntryIterator> groups_;
    long steps_ = 0;  // moves of groups_ so far
};

// Unlike the exact lookup, this compares the whole form with its trailing words, so the prefix
// "look a" matches the form "look at".
class PrefixInflectionIteratorRep final : public FormLookupRep {
public:
    PrefixInflectionIteratorRep(DictionaryRep_EX_50UserDict* dictionary,
                                ComPtr<IUDEntryBidirectionalIterator> groups, std::string prefix)
        : FormLookupRep(dictionary, std::move(prefix)), groups_(std::move(groups)) {
        // Loads the first valid group. If there is none the view stays empty and Search ends the
        // walk.
        SkipInvalid();
        Search();
    }

    // The clone looks the prefix up again and moves to this body's place.
    PrefixInflectionIteratorRep* Clone() const override {
        auto copy = std::make_unique<PrefixInflectionIteratorRep>(*this);
        ComPtr<IUDEntryBidirectionalIterator> groups;
        LONG longer = 0;
        Check(Translation()->LookupPrefix(Word().Get(), &groups, &longer));
        // The position carries over directly, so this body keeps no count of moves.
        Check(groups->MoveTo(PositionOf(groups_.Get())));
        copy->groups_ = std::move(groups);
        return copy.release();
    }
    bool Equals(const ForwardIteratorRep_<Entry_EX>& other) const override {
        return SamePlace(other, &PrefixInflectionIteratorRep::SamePosition);
    }

private:
    bool SamePosition(const PrefixInflectionIteratorRep& other) const {
        return PositionOf(other.groups_.Get()) == PositionOf(groups_.Get());
    }

    // On to the first valid group from the position; false at the end.
    bool SkipInvalid() {
        for (;;) {
            if (!at_.Load(groups_.Get())) return false;
            if (at_.valid) return true;
            Check(groups_->Next());
        }
    }

    void Search() override {
        current_ = Entry_EX();
        while (!done_) {
            if (!at_.group) {
                done_ = true;
                return;
            }
            const UDEntryInOSS_EX& r = at_.record;
            for (; form_ < r.FormCount(); ++form_) {
                const std::string form = UpperAscii(FormText(r, form_));
                if (form.empty() || !form.starts_with(key_)) continue;
                // Set before Yield, because a group whose matching form has no code row still
                // belongs to the run and must not end it. The flag also lasts across Advance, so a
                // group that has already yielded its last match is not mistaken for one without
                // any.
                matchedInGroup_ = true;
                if (Yield(form_)) return;
            }
            if (!matchedInGroup_) {  // the run of groups beginning with the key is over
                done_ = true;
                return;
            }
            form_ = 0;
            matchedInGroup_ = false;
            Check(groups_->Next());
            SkipInvalid();
        }
    }

    ComPtr<IUDEntryBidirectionalIterator> groups_;
    bool matchedInGroup_ = false;
};

// ------------------------------------------------------ in-order bodies

// The in-order walk both bidirectional bodies share: the file-side
// iterator, the group it stands on, and clones at the same position.
class InOrderWalk {
public:
    InOrderWalk(DictionaryRep_EX_50UserDict* dictionary, ComPtr<IUDEntryBidirectionalIterator> groups)
        : owner_(dictionary), groups_(groups ? std::move(groups) : InOrderAt(owner_.Files(), 0)) {
        at_.Load(groups_.Get());
    }
    // Only the file-side iterator is made anew. The loaded view is copied, since the position is
    // the same.
    InOrderWalk(const InOrderWalk& other)
        : owner_(other.owner_), groups_(InOrderAt(owner_.Files(), other.Position())), at_(other.at_) {}
    InOrderWalk& operator=(const InOrderWalk&) = delete;

    LONG Position() const { return PositionOf(groups_.Get()); }
    bool AtGroup() const { return static_cast<bool>(at_.group); }
    // Past the last group: Current answers DISP_E_BADINDEX or another
    // success than S_OK.
    bool PastTheEnd() const {
        // The null argument asks only whether a group is there, without fetching it.
        const HRESULT hr = groups_->Current(nullptr);
        if (hr == S_OK) return false;
        if (hr == DISP_E_BADINDEX || SUCCEEDED(hr)) return true;
        throw HResultError{hr};
    }
    void Next() {
        Check(groups_->Next());
        at_.Load(groups_.Get());
    }
    // False (nothing moved) at the first group.
    bool Previous() {
        // DISP_E_BADINDEX is an expected answer here, so it is tested before Check could throw it.
        // The loaded view then still fits the position.
        const HRESULT hr = groups_->Previous();
        if (hr == DISP_E_BADINDEX) return false;
        Check(hr);
        at_.Load(groups_.Get());
        return true;
    }
    void MoveTo(LONG position) {
        Check(groups_->MoveTo(position));
        at_.Load(groups_.Get());
    }
    // A new walk of its own at the same position.
    InOrderWalk Fresh() const { return InOrderWalk(*this); }

    Owner owner_;
    ComPtr<IUDEntryBidirectionalIterator> groups_;
    GroupView at_;
};

// Stands either on a form with an entry or at the end, where form_ is 0. SettleForward restores
// this after construction and Advance, Retreat after a step back.
class EntryIteratorRep final : public BidirectionalIteratorRep_<Entry_EX> {
public:
    EntryIteratorRep(DictionaryRep_EX_50UserDict* dictionary, ComPtr<IUDEntryBidirectionalIterator> groups)
        : walk_(dictionary, std::move(groups)) {
        SettleForward();
    }

    EntryIteratorRep* Clone() const override { return new EntryIteratorRep(*this); }
    Entry_EX Current() const override {
        std::optional<Entry_EX> entry = MakeUserEntry(walk_.owner_.body, walk_.at_.group.Get(), form_);
        return entry ? *entry : Entry_EX();
    }
    void Advance() override {
        if (!walk_.AtGroup()) return;
        ++form_;
        SettleForward();
    }
    // DISP_E_BADINDEX (nothing moved) on the first form.
    void Retreat() override {
        // At the end no group is loaded, so form starts as -1 and the loop steps back to the last
        // group.
        int form = walk_.AtGroup() ? walk_.at_.LastEntryForm(form_) : -1;
        if (form < 0) {
            // The way back may pass groups without any entry form. If no earlier group has one,
            // the iterator returns to this position with form_ unchanged and then throws.
            const LONG start = walk_.Position();
            do {
                if (!walk_.Previous()) {
                    walk_.MoveTo(start);
                    throw HResultError{DISP_E_BADINDEX};
                }
                form = walk_.at_.LastEntryForm(kUDEntryFormSlots);
            } while (form < 0);
        }
        form_ = form;
    }
    bool Equals(const BidirectionalIteratorRep_<Entry_EX>& other) const override {
        auto* same = dynamic_cast<const EntryIteratorRep*>(&other);
        if (!same || same->walk_.owner_.body != walk_.owner_.body) return false;
        if (same->walk_.Position() != walk_.Position()) return false;
        // At the end there is no form to compare, so equal positions are enough.
        return !walk_.AtGroup() || same->form_ == form_;
    }
    bool AtBegin() const override {
        if (walk_.AtGroup() && walk_.at_.LastEntryForm(form_) >= 0) return false;
        // Looks back with a separate walk, since this body must keep its place. Earlier groups
        // without an entry form do not count: if groups 0 and 1 have none, the first entry form of
        // group 2 is the beginning.
        InOrderWalk back = walk_.Fresh();
        while (back.Previous())
            if (back.at_.LastEntryForm(kUDEntryFormSlots) >= 0) return false;
        return true;
    }
    bool AtEnd() const override { return walk_.PastTheEnd(); }

private:
    // On to the first form with an entry from form_ on, passing groups
    // without any.
    void SettleForward() {
        while (walk_.AtGroup()) {
            const int form = walk_.at_.FirstEntryForm(form_);
            if (form >= 0) {
                form_ = form;
                return;
            }
            form_ = 0;
            walk_.Next();
        }
        form_ = 0;
    }

    InOrderWalk walk_;
    int form_ = 0;
};

// Passes over no group, not even an invalid one or one whose leader has no entry. Moves therefore
// need no search, and the position alone decides equality.
class GroupLeaderIteratorRep final : public BidirectionalIteratorRep_<Entry_EX> {
public:
    GroupLeaderIteratorRep(DictionaryRep_EX_50UserDict* dictionary, ComPtr<IUDEntryBidirectionalIterator> groups)
        : walk_(dictionary, std::move(groups)) {}

    GroupLeaderIteratorRep* Clone() const override { return new GroupLeaderIteratorRep(*this); }
    Entry_EX Current() const override {
        if (!walk_.AtGroup()) return Entry_EX();
        std::optional<Entry_EX> entry =
            MakeUserEntry(walk_.owner_.body, walk_.at_.group.Get(), walk_.at_.record.HeadFormIndex());
        return entry ? *entry : Entry_EX();
    }
    void Advance() override {
        if (walk_.AtGroup()) walk_.Next();
    }
    void Retreat() override {
        // Previous moves nothing at the first group, so the iterator keeps its place when this
        // throws.
        if (!walk_.Previous()) throw HResultError{DISP_E_BADINDEX};
    }
    bool Equals(const BidirectionalIteratorRep_<Entry_EX>& other) const override {
        auto* same = dynamic_cast<const GroupLeaderIteratorRep*>(&other);
        return same && same->walk_.owner_.body == walk_.owner_.body &&
               same->walk_.Position() == walk_.Position();
    }
    bool AtBegin() const override {
        // Tries the step on a separate walk; a refused step means this is the first group.
        InOrderWalk back = walk_.Fresh();
        return !back.Previous();
    }
    bool AtEnd() const override { return walk_.PastTheEnd(); }
    LONG Position() const { return walk_.Position(); }

private:
    InOrderWalk walk_;
};

}  // namespace

ForwardIterator<Entry_EX> MakeMatchingInflectionIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                         ComPtr<IUDEntryIterator> groups,
                                                         const std::string& key) {
    return ForwardIterator<Entry_EX>(new MatchingInflectionIteratorRep(dictionary, std::move(groups), key));
}

ForwardIterator<Entry_EX> MakePrefixInflectionIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                       ComPtr<IUDEntryBidirectionalIterator> groups,
                                                       const std::string& prefix) {
    return ForwardIterator<Entry_EX>(new PrefixInflectionIteratorRep(dictionary, std::move(groups), prefix));
}

BidirectionalIterator<Entry_EX> MakeEntryIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                  ComPtr<IUDEntryBidirectionalIterator> groups) {
    return BidirectionalIterator<Entry_EX>(new EntryIteratorRep(dictionary, std::move(groups)));
}

BidirectionalIterator<Entry_EX> MakeGroupLeaderIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                        ComPtr<IUDEntryBidirectionalIterator> groups) {
    return BidirectionalIterator<Entry_EX>(new GroupLeaderIteratorRep(dictionary, std::move(groups)));
}

// An EntryIterator fails the cast as well; its position alone would not tell which form it stands
// on.
long GroupLeaderPosition(const BidirectionalIterator<Entry_EX>& iterator) {
    const auto* body = dynamic_cast<const GroupLeaderIteratorRep*>(iterator.Get());
    if (!body) throw std::bad_cast();
    return body->Position();
}

}  // namespace pennaro
