#pragma once
// Exceptions of the dictionary model, thrown by value.
#include <stdexcept>
#include <utility>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// A setter on an entry of a read-only dictionary, or an operation such a
// dictionary refuses. Carries a handle on the dictionary concerned.
template <class Dictionary>
class NotSupportedOnReadOnlyDictionary : public std::logic_error {
public:
    explicit NotSupportedOnReadOnlyDictionary(Dictionary dictionary)
        : std::logic_error("the dictionary is read-only"), dictionary_(std::move(dictionary)) {}
    const Dictionary& GetDictionary() const { return dictionary_; }

private:
    Dictionary dictionary_;
};

// An operation this kind of dictionary does not offer.
template <class Dictionary>
class NotSupportedOnDictionary : public std::logic_error {
public:
    explicit NotSupportedOnDictionary(Dictionary dictionary)
        : std::logic_error("the dictionary does not support this operation"),
          dictionary_(std::move(dictionary)) {}
    const Dictionary& GetDictionary() const { return dictionary_; }

private:
    Dictionary dictionary_;
};

// An operation of a CF group's leader asked of another member.
class CannotSetThatOnCF : public std::logic_error {
public:
    CannotSetThatOnCF() : std::logic_error("only the leader of a CF group can be changed so") {}
};

// A fine-part-of-speech or paraphrase id that names no record of the entry
// (never made, or deleted).
class NoSuchDictionaryRecord : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace pennaro
