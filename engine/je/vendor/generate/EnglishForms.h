#pragma once
// English inflected forms for generation: the irregular forms the dictionary
// index holds (written by the index builder from the irregular-verb table and
// WordNet's exception lists), else the regular spelling rules. A phrase
// ("take a bath") inflects its first word; a plural inflects its last.
#include <string>

#include "engine/je/vendor/lexicon/LexiconIndex.h"

namespace pennaro::je {

class EnglishForms {
public:
    // Without an index every form is regular.
    explicit EnglishForms(const LexiconIndex* index = nullptr) : index_(index) {}

    std::string Third(const std::string& verb) const;
    std::string Past(const std::string& verb) const;
    std::string PastParticiple(const std::string& verb) const;
    std::string Gerund(const std::string& verb) const;
    std::string Plural(const std::string& noun) const;
    std::string Comparative(const std::string& adjective) const;
    std::string Superlative(const std::string& adjective) const;

private:
    // The index's form `slot` of the word's `tag` sense; empty when none.
    std::string Listed(const std::string& word, const char* tag, std::size_t slot) const;
    std::string VerbForm(const std::string& verb, std::size_t slot, int regularKind) const;

    const LexiconIndex* index_;
};

}  // namespace pennaro::je
