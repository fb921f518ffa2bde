/*
 * Presents several dictionaries as one, asking them in the order in which they were given. Lookup
 * stacks two iterators: the outer one asks one member at a time and the inner one flattens the
 * answers into a single run of entries, so a later member is not consulted until the earlier ones
 * are used up. Word-list interfaces are merged only when more than one member offers them. The
 * rewriting composite also passes origin tracking on to its members and asks them for the entry
 * from which a rewritten one came.
 */
#include "engine/ej/morphology/CompositeDictionary.h"

#include <optional>
#include <typeinfo>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/morphology/RewritingDictionary.h"

namespace pennaro {
namespace {

using MemberList = std::shared_ptr<const std::vector<Dictionary_EX>>;

// The members' result iterators, one member after the other.
class CompositeLookupIteratorRep final : public ForwardIteratorRep_<ForwardIterator<Entry_EX>> {
public:
    // The first member is asked at once, so AtEnd and Current are valid right after construction.
    // The callback is kept as a plain pointer and handed to each member in turn, so it must live
    // as long as the iteration.
    CompositeLookupIteratorRep(MemberList members, std::string key, MaybeAnyLongerCallback* callback)
        : members_(std::move(members)), key_(std::move(key)), callback_(callback) {
        AskCurrentMember();
    }

    CompositeLookupIteratorRep* Clone() const override { return new CompositeLookupIteratorRep(*this); }
    ForwardIterator<Entry_EX> Current() const override { return *memberResults_; }
    void Advance() override {
        // Cleared first because AskCurrentMember does nothing past the last member; the empty
        // optional is then what AtEnd reports.
        memberResults_.reset();
        if (current_ < members_->size()) ++current_;
        AskCurrentMember();
    }
    // No two iterators compare equal, not even one with itself; loops have to test AtEnd.
    bool Equals(const ForwardIteratorRep_<ForwardIterator<Entry_EX>>&) const override { return false; }
    bool AtEnd() const override { return !memberResults_; }

private:
    CompositeLookupIteratorRep(const CompositeLookupIteratorRep&) = default;

    void AskCurrentMember() {
        if (current_ < members_->size()) memberResults_ = (*members_)[current_].Lookup(key_, callback_);
    }

    MemberList members_;
    std::size_t current_ = 0;
    std::string key_;
    std::optional<ForwardIterator<Entry_EX>> memberResults_;
    MaybeAnyLongerCallback* callback_;
};

// Flattens the members' results into one iteration.
class CompositeIteratorRep final : public ForwardIteratorRep_<Entry_EX> {
public:
    explicit CompositeIteratorRep(ForwardIterator<ForwardIterator<Entry_EX>> outer)
        : outer_(std::move(outer)) {
        if (!outer_.AtEnd()) inner_ = outer_.Current();
        SkipEmptyMembers();
    }

    // A copy moves on its own: both handles are copy-on-write.
    CompositeIteratorRep* Clone() const override { return new CompositeIteratorRep(*this); }
    // Valid only while AtEnd is false, since inner_ is empty at the end.
    Entry_EX Current() const override { return inner_->Current(); }
    void Advance() override {
        inner_->Advance();
        SkipEmptyMembers();
    }
    bool Equals(const ForwardIteratorRep_<Entry_EX>&) const override { return false; }
    bool AtEnd() const override { return !inner_; }

private:
    CompositeIteratorRep(const CompositeIteratorRep&) = default;

    // Keeps the rule that inner_ is either empty or stands on an entry. With members giving 0, 2
    // and 0 entries, the constructor moves straight to the second, and advancing past its last
    // entry also passes the third and reaches the end.
    void SkipEmptyMembers() {
        while (inner_ && inner_->AtEnd()) {
            inner_.reset();
            outer_.Advance();
            if (!outer_.AtEnd()) inner_ = outer_.Current();
        }
    }

    ForwardIterator<ForwardIterator<Entry_EX>> outer_;
    std::optional<ForwardIterator<Entry_EX>> inner_;
};

}  // namespace

// The list is shared and constant, so iterators returned by Lookup keep it alive by themselves,
// even after the composite is gone.
CompositeDictionaryRep_EX::CompositeDictionaryRep_EX(std::vector<Dictionary_EX> members)
    : members_(std::make_shared<const std::vector<Dictionary_EX>>(std::move(members))) {}

CompositeDictionaryRep_EX::~CompositeDictionaryRep_EX() = default;

// A change in one member shows in the sum: counts of 3 and 5 give 8, and one more change in either
// gives 9.
std::uint64_t CompositeDictionaryRep_EX::GetChangeCount() {
    std::uint64_t sum = 0;
    for (const Dictionary_EX& member : *members_) sum += member.GetChangeCount();
    return sum;
}

void CompositeDictionaryRep_EX::ThrowNotSupported() {
    throw NotSupportedOnDictionary<Dictionary_EX>(Dictionary_EX(this));
}

// The union of the members' domains, formed word by word over the three words of the set.
DomainSet CompositeDictionaryRep_EX::GetDomains() {
    DomainSet all;
    for (const Dictionary_EX& member : *members_) {
        const DomainSet d = member.GetDomains();
        for (int i = 0; i < 3; ++i) all.words[i] |= d.words[i];
    }
    return all;
}

ForwardIterator<Entry_EX> CompositeDictionaryRep_EX::Lookup(const char* key, unsigned length,
                                                            MaybeAnyLongerCallback* callback) {
    // The key is copied with its given length, so the caller's buffer need not outlive this call
    // nor end in a zero.
    ForwardIterator<ForwardIterator<Entry_EX>> outer(
        new CompositeLookupIteratorRep(members_, std::string(key, length), callback));
    return ForwardIterator<Entry_EX>(new CompositeIteratorRep(std::move(outer)));
}

// Prefix lookups are not passed on to the members; the result is empty for any key.
ForwardIterator<Entry_EX> CompositeDictionaryRep_EX::LookupPrefix(const std::string&) {
    return MakeEmptyForwardIterator<Entry_EX>();
}

// Returns null when no member has the list, the member's own interface when exactly one has it,
// and otherwise a wrapper that answers through this composite. The wrapper belongs to `slot`; in
// no case does the caller own the pointer. The last branch of the name chain takes any name not
// tested before it, so a new list needs a branch here as well as a line in GetInterface.
DictionaryInterface_* CompositeDictionaryRep_EX::MergedWordList(
    const std::string& name, std::unique_ptr<DictionaryInterface_>& slot) {
    // Only the wrapper is kept. While a single member has the list, the members are asked again on
    // each call.
    if (slot) return slot.get();
    DictionaryInterface_* single = nullptr;
    for (const Dictionary_EX& member : *members_) {
        DictionaryInterface_* found = member.GetInterface(name);
        if (!found) continue;
        if (!single) {
            single = found;
            continue;
        }
        // A second member has the list too: answer through this composite.
        if (name == kGrammaticalFormWordsInterfaceName) slot.reset(new GrammaticalFormWordsInterface_Lookup(this));
        else if (name == kLowerCaseWordsInterfaceName) slot.reset(new LowerCaseWordsInterface_Lookup(this));
        else if (name == kCannotBeginSentInterfaceName) slot.reset(new CannotBeginSentInterface_Lookup(this));
        else if (name == kCannotEndSentInterfaceName) slot.reset(new CannotEndSentInterface_Lookup(this));
        else if (name == kCannotBeginAndEndSentInterfaceName)
            slot.reset(new CannotBeginAndEndSentInterface_Lookup(this));
        else if (name == kCanUseUpPeriodInterfaceName) slot.reset(new CanUseUpPeriodInterface_Lookup(this));
        else slot.reset(new SingleWordsWithPeriodsInterface_Lookup(this));
        return slot.get();
    }
    return single;
}

DictionaryInterface_* CompositeDictionaryRep_EX::GetInterface(const std::string& name) {
    if (name == kGrammaticalFormWordsInterfaceName) return MergedWordList(name, grammaticalFormWords_);
    if (name == kLowerCaseWordsInterfaceName) return MergedWordList(name, lowerCaseWords_);
    if (name == kCannotBeginSentInterfaceName) return MergedWordList(name, cannotBeginSent_);
    if (name == kCannotEndSentInterfaceName) return MergedWordList(name, cannotEndSent_);
    if (name == kCannotBeginAndEndSentInterfaceName) return MergedWordList(name, cannotBeginAndEndSent_);
    if (name == kCanUseUpPeriodInterfaceName) return MergedWordList(name, canUseUpPeriod_);
    if (name == kSingleWordsWithPeriodsInterfaceName) return MergedWordList(name, singleWordsWithPeriods_);
    // This interface is not merged: the first member that has it answers alone, so the order of
    // the members decides.
    if (name == kAlmightyIdiomInterfaceName) {
        for (const Dictionary_EX& member : *members_)
            if (DictionaryInterface_* found = member.GetInterface(name)) return found;
    }
    return nullptr;
}

// Each member must be a rewriting dictionary, as MakeRewritingComposite ensures; the reference
// cast throws std::bad_cast for another kind.
void RewritingCompositeDictionaryRep_XX::SetRemembering(bool on) {
    remembering_ = on;
    for (const Dictionary_EX& member : Members())
        dynamic_cast<RewritingDictionaryRep_&>(*member.Body()).SetOriginTracking(on);
}

// The first member that claims the entry traces it back. An entry claimed by none is returned as
// it is, so callers need not check where it came from.
Entry_EX RewritingCompositeDictionaryRep_XX::BaseEntryOf(const Entry_EX& entry) {
    for (const Dictionary_EX& member : Members()) {
        auto& rewriting = dynamic_cast<RewritingDictionaryRep_&>(*member.Body());
        if (rewriting.ClaimsEntry(entry)) return rewriting.BaseEntryOf(entry);
    }
    return entry;
}

Dictionary_EX MakeComposite(std::vector<Dictionary_EX> members) {
    return Dictionary_EX(new CompositeDictionaryRep_EX(std::move(members)));
}

Dictionary_EX MakeRewritingComposite(const std::vector<Dictionary_EX>& dictionaries,
                                     const MorphologyTableSet& tables) {
    std::vector<Dictionary_EX> members;
    members.reserve(dictionaries.size());
    for (const Dictionary_EX& d : dictionaries) members.push_back(MakeRewriting(d, tables));
    Dictionary_EX composite(new RewritingCompositeDictionaryRep_XX(std::move(members)));
    // Tracking starts switched off in the composite and in every member; SetRememberingRewrites
    // turns it on.
    static_cast<RewritingCompositeDictionaryRep_XX*>(composite.Body())->SetRemembering(false);
    return composite;
}

// Works only on a composite from MakeRewritingComposite; a plain one, such as BuildRewritingStack
// returns, makes the cast throw. The same holds for BaseEntryOf.
void SetRememberingRewrites(const Dictionary_EX& composite, bool on) {
    dynamic_cast<RewritingCompositeDictionaryRep_XX&>(*composite.Body()).SetRemembering(on);
}

Entry_EX BaseEntryOf(const Entry_EX& entry, const Dictionary_EX& composite) {
    return dynamic_cast<RewritingCompositeDictionaryRep_XX&>(*composite.Body()).BaseEntryOf(entry);
}

// Wraps the dictionaries as MakeRewritingComposite does but puts them into a plain composite,
// which cannot switch tracking or trace an entry back.
Dictionary_EX BuildRewritingStack(const std::vector<Dictionary_EX>& dictionaries,
                                  const MorphologyTableSet& tables) {
    std::vector<Dictionary_EX> members;
    members.reserve(dictionaries.size());
    for (const Dictionary_EX& d : dictionaries) members.push_back(MakeRewriting(d, tables));
    return MakeComposite(std::move(members));
}

}  // namespace pennaro
