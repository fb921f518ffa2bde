/*
 * Looks a key up in the wrapped dictionary under its rewritten forms and hands the accepted
 * entries out lazily. Lookup builds an iterator that keeps a stack of candidate iterators: each
 * rule set is applied to the candidate on top, and when all have been applied the top word is
 * looked up. The acceptors then judge each entry found and may replace it by one built in the
 * scratch area, which the iterators share with the dictionary. ClaimsEntry and BaseEntryOf later
 * relate entries handed out to these two sources.
 */
#include "engine/ej/morphology/RewritingDictionary.h"


#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"

namespace pennaro {

// The lazy result of one lookup: a depth-first walk over every combination
// of candidates, one per rule set, the last rule set varying fastest, that
// stops at the next accepted entry.
class RewritingDictionaryRep_::EntryResultIteratorRep final : public ForwardIteratorRep_<Entry_EX> {
public:
    EntryResultIteratorRep(Dictionary_EX wrapped, std::shared_ptr<ScratchArea> scratch,
                           std::shared_ptr<const std::vector<RuleSet>> ruleSets,
                           std::string key, MaybeAnyLongerCallback* callback)
        : wrapped_(std::move(wrapped)), scratch_(std::move(scratch)),
          ruleSets_(std::move(ruleSets)), callback_(callback) {
        // The base level: the key itself, accepted as found.
        levels_.push_back(MakeSingleResultIterator({std::move(key), MakeTrivialAcceptor()}));
        // The first entry is searched for here, so AtEnd and Current can be asked straight after
        // construction.
        FindNext();
    }

    EntryResultIteratorRep* Clone() const override { return new EntryResultIteratorRep(*this); }
    Entry_EX Current() const override { return *current_; }
    void Advance() override {
        // FindNext leaves current_ alone when the search runs out; without this reset the last
        // entry would stay current and AtEnd would not turn true.
        current_.reset();
        FindNext();
    }
    // No lookup equals another, not even its own clone, so loops must end on AtEnd.
    bool Equals(const ForwardIteratorRep_<Entry_EX>&) const override { return false; }
    bool AtEnd() const override { return !current_; }

private:
    EntryResultIteratorRep(const EntryResultIteratorRep&) = default;

    void FindNext();
    // Whether every level's acceptor takes the entry (which they may replace).
    bool AcceptedOnEveryLevel(Entry_EX& entry);
    void NotifyEveryLevel();

    Dictionary_EX wrapped_;
    std::shared_ptr<ScratchArea> scratch_;
    std::shared_ptr<const std::vector<RuleSet>> ruleSets_;
    // Not owned, and still passed on during later advances, so unless null it must outlive the
    // lookup.
    MaybeAnyLongerCallback* callback_;
    // Candidate iterators, the base level first; the last is the top.
    std::vector<ResultIterator> levels_;
    std::optional<ForwardIterator<Entry_EX>> entries_;  // found for the top candidate
    std::optional<Entry_EX> current_;
};

bool RewritingDictionaryRep_::EntryResultIteratorRep::AcceptedOnEveryLevel(Entry_EX& entry) {
    // Deepest level first: each acceptor sees the entry as the deeper ones
    // left it.
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        RuleApplicationResult result = level->Current();
        if (!result.acceptor.Get()->Accept(entry, *scratch_)) return false;
    }
    return true;
}

void RewritingDictionaryRep_::EntryResultIteratorRep::NotifyEveryLevel() {
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        // A notified acceptor may change its iterator's state: make the
        // iterator this lookup's own first, so that a copy of the lookup
        // taken earlier keeps its own candidates.
        level->Unshare();
        // Read after Unshare, so that the acceptor comes from this lookup's own iterator body and
        // not from one shared with a copy.
        RuleApplicationResult result = level->Current();
        result.acceptor.Get()->Notify();
    }
}

// Each turn of the loop takes one step: use an entry, drop an exhausted level, look up a finished
// candidate or apply the next rule set. If the first of two rule sets makes A and B, and the
// second makes two candidates of each, the lookups run A1, A2, B1, B2.
void RewritingDictionaryRep_::EntryResultIteratorRep::FindNext() {
    const std::size_t ruleSetCount = ruleSets_->size();
    for (;;) {
        if (entries_) {
            if (entries_->AtEnd()) {
                entries_.reset();
                levels_.back().Advance();
                continue;
            }
            const Entry_EX source = entries_->Current();
            // An acceptor may replace the entry before another refuses it, so they work on a copy
            // and the source stays as found for the origin record.
            Entry_EX entry = source;
            if (!AcceptedOnEveryLevel(entry)) {
                entries_->Advance();
                continue;
            }
            // Comes before the candidate iterator next advances, so that a raised stop flag can
            // cut off later candidates. The remaining entries of the present candidate are still
            // tried.
            NotifyEveryLevel();
            if (auto* origins = scratch_->Origins(); origins && !entry.IsSameEntry(source))
                origins->emplace(entry.Body(), std::make_pair(entry, source));
            current_ = std::move(entry);
            entries_->Advance();
            return;
        }
        ResultIterator& top = levels_.back();
        const std::size_t applied = levels_.size() - 1;
        if (top.AtEnd()) {
            // The base level is never popped, so levels_.back() stays valid and a further Advance
            // ends here again.
            if (applied == 0) return;  // the search is over
            levels_.pop_back();
            levels_.back().Advance();
            continue;
        }
        if (applied == ruleSetCount) {
            entries_ = wrapped_.LookupCString(top.Current().word.c_str(), callback_);
            continue;
        }
        ResultIterator next = (*ruleSets_)[applied].Get()->Apply(top.Current(), callback_);
        levels_.push_back(std::move(next));
    }
}

// wrapped_ is declared before scratch_ and so is ready to give its id here; the parameter has been
// moved from by then.
RewritingDictionaryRep_::RewritingDictionaryRep_(Dictionary_EX wrapped, std::vector<RuleSet> ruleSets)
    : wrapped_(std::move(wrapped)),
      scratch_(std::make_shared<ScratchArea>(wrapped_.GetDictionaryId())),
      ruleSets_(std::make_shared<const std::vector<RuleSet>>(std::move(ruleSets))) {}

void RewritingDictionaryRep_::ThrowNotSupported() {
    throw NotSupportedOnDictionary<Dictionary_EX>(Dictionary_EX(this));
}

ForwardIterator<Entry_EX> RewritingDictionaryRep_::Lookup(const char* key, unsigned length,
                                                          MaybeAnyLongerCallback* callback) {
    std::string word(key, length);
    if (word.size() > RuleApplicationResult::kMaxWordLength) return MakeEmptyForwardIterator<Entry_EX>();
    return ForwardIterator<Entry_EX>(
        new EntryResultIteratorRep(wrapped_, scratch_, ruleSets_, std::move(word), callback));
}

// Compares bodies, because the scratch dictionary bears the wrapped dictionary's id and ids could
// not tell the two from others with that id.
bool RewritingDictionaryRep_::ClaimsEntry(const Entry_EX& entry) {
    const DictionaryRep_EX* owner = entry.GetDictionary().Body();
    return owner == wrapped_.Body() || owner == scratch_->Dictionary().Body();
}

// Derived entries are found by their body's address. One that was handed out only while tracking
// was off has no record and comes back unchanged.
Entry_EX RewritingDictionaryRep_::BaseEntryOf(const Entry_EX& entry) {
    if (entry.GetDictionary().Body() == wrapped_.Body()) return entry;
    if (auto* origins = scratch_->Origins()) {
        auto found = origins->find(entry.Body());
        if (found != origins->end()) return found->second.second;
    }
    return entry;
}

RewritingDictionary_EX_Rep::~RewritingDictionary_EX_Rep() = default;

DictionaryInterface_* RewritingDictionary_EX_Rep::GetInterface(const std::string& name) {
    // Makes an interface on first request and returns the same object afterwards; the slot owns
    // it, so callers must not delete it.
    auto made = [](std::unique_ptr<DictionaryInterface_>& slot, auto make) {
        if (!slot) slot.reset(make());
        return slot.get();
    };
    // Refused by name before the fallback below, which would otherwise pass the request on to the
    // wrapped dictionary.
    if (name == kDictionaryLearningInterfaceName) return nullptr;
    if (name == kLowerCaseWordsInterfaceName)
        return made(lowerCaseWords_, [this] { return new LowerCaseWordsInterface_Lookup(this); });
    if (name == kCannotBeginSentInterfaceName)
        return made(cannotBeginSent_, [this] { return new CannotBeginSentInterface_Lookup(this); });
    if (name == kCannotEndSentInterfaceName)
        return made(cannotEndSent_, [this] { return new CannotEndSentInterface_Lookup(this); });
    if (name == kCanUseUpPeriodInterfaceName)
        return made(canUseUpPeriod_, [this] { return new CanUseUpPeriodInterface_Lookup(this); });
    if (name == kSingleWordsWithPeriodsInterfaceName)
        return made(singleWordsWithPeriods_,
                    [this] { return new SingleWordsWithPeriodsInterface_Lookup(this); });
    return Wrapped().GetInterface(name);
}

Dictionary_EX MakeRewriting(const Dictionary_EX& dictionary, const MorphologyTableSet& tables) {
    return Dictionary_EX(new RewritingDictionary_EX_Rep(
        dictionary, RewritingDictionary_EX_Rep::DefaultRuleSets(dictionary, tables)));
}

// With an empty list the key itself is looked up unchanged.
Dictionary_EX MakeRewritingWithRules(const Dictionary_EX& dictionary, std::vector<RuleSet> ruleSets) {
    return Dictionary_EX(new RewritingDictionary_EX_Rep(dictionary, std::move(ruleSets)));
}

}  // namespace pennaro
