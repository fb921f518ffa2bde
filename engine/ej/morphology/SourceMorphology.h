#pragma once
// The rewriters of the default rule-set list besides the affixes: pipeline
// punctuation tokens back to punctuation (user dictionaries), hyphenated
// words written solid and apart, English spelling variants and de-elongated
// words, and the case rule that refuses a headword whose capitals the key
// does not have.
#include <string>
#include <vector>

#include "engine/ej/morphology/MorphologyTables.h"
#include "engine/ej/morphology/RewritingRules.h"

namespace pennaro {

// The key with every punctuation token of the tables replaced by its
// punctuation (a key without "zxj" is returned as it is).
std::string ReplaceZxjTokens(const MorphologyTables& tables, const std::string& key);
// "zxqHYPHEN" replaced by "-" everywhere.
std::string ReplaceHyphenTokens(const std::string& text);

// Same byte length, and each key byte equal to the headword's, except that a
// capital of the key also matches the small letter; double-byte characters
// match exactly.
bool KeyCaseMatches(const std::string& key, const std::string& headword);

// The de-elongated forms of an emphatically stretched word (sooooo gives so
// and soo), at most 64; none for anything but a plain lower-case word.
std::vector<std::string> FindElongationVariants(const std::string& word);

// Receives the variants of one word.
class E_Source_Morphology_Rewriter {
public:
    class Output {
    public:
        virtual void Put(const std::string& variant) = 0;

    protected:
        ~Output() = default;
    };

    // The spelling variants of one word (infix rows, suffix rows, then
    // elongations), through the tables' variant cache: a word of at most 24
    // characters with at most one variant is remembered.
    static void Rewrite(const MorphologyTables& tables, const std::string& word, Output& output);
};

// All variants of a word in order, for tests and callers without an output.
std::vector<std::string> SpellingVariants(const MorphologyTables& tables, const std::string& word);

class ZXJRewriter_EX_RewriterRuleSetRep final : public RuleSetRep_ {
public:
    explicit ZXJRewriter_EX_RewriterRuleSetRep(MorphologyTableSet tables) : tables_(std::move(tables)) {}
    ResultIterator Apply(const RuleApplicationResult& input, MaybeAnyLongerCallback*) const override;
    ZXJRewriter_EX_RewriterRuleSetRep* Clone() const override {
        return new ZXJRewriter_EX_RewriterRuleSetRep(*this);
    }

private:
    MorphologyTableSet tables_;
};

class HyphenRewriter_EX_RewriterRuleSetRep final : public RuleSetRep_ {
public:
    ResultIterator Apply(const RuleApplicationResult& input, MaybeAnyLongerCallback* callback) const override;
    HyphenRewriter_EX_RewriterRuleSetRep* Clone() const override {
        return new HyphenRewriter_EX_RewriterRuleSetRep;
    }
};

class Morphology_E_Source_RewriterRuleSetRep final : public RuleSetRep_ {
public:
    explicit Morphology_E_Source_RewriterRuleSetRep(MorphologyTableSet tables) : tables_(std::move(tables)) {}
    ResultIterator Apply(const RuleApplicationResult& input, MaybeAnyLongerCallback*) const override;
    Morphology_E_Source_RewriterRuleSetRep* Clone() const override {
        return new Morphology_E_Source_RewriterRuleSetRep(*this);
    }

private:
    MorphologyTableSet tables_;
};

class CaseMatchingAcceptor_EX_RewriterRuleSetRep final : public RuleSetRep_ {
public:
    ResultIterator Apply(const RuleApplicationResult& input, MaybeAnyLongerCallback*) const override;
    CaseMatchingAcceptor_EX_RewriterRuleSetRep* Clone() const override {
        return new CaseMatchingAcceptor_EX_RewriterRuleSetRep;
    }
};

// Copies an entry reached through a spelling variant into the scratch area
// with every fine-POS weight lowered by 4096; the copy is remembered, so a
// variant looked up again reuses it. Entries of user dictionaries are refused.
class PValueLoweringEntryAcceptorRep final : public EntryAcceptorRep_ {
public:
    bool Accept(Entry_EX& entry, ScratchArea& scratch) override;
    PValueLoweringEntryAcceptorRep* Clone() const override { return new PValueLoweringEntryAcceptorRep; }
    void Notify() override {}
};

// Refuses an entry whose headword does not fit the capitals of the key.
class CaseMatchingAcceptor_EXRep final : public EntryAcceptorRep_ {
public:
    explicit CaseMatchingAcceptor_EXRep(std::string key) : key_(std::move(key)) {}
    bool Accept(Entry_EX& entry, ScratchArea&) override { return KeyCaseMatches(key_, entry.GetHeadword()); }
    CaseMatchingAcceptor_EXRep* Clone() const override { return new CaseMatchingAcceptor_EXRep(key_); }
    void Notify() override {}

private:
    std::string key_;
};

}  // namespace pennaro
