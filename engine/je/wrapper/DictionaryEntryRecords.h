#pragma once
// A J-to-E dictionary entry as the engine hands it around: the records the
// lookups fill, the user-dictionary operations add, delete and count, and
// the dictionary browsing service gives its clients. Each part writes
// itself in the library's one-line entry form and the attribute parts read
// themselves back, all through the entry text library
// (engine/je/vendor/userdict), which the translation library shares.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/userdict/VendorEntryText.h"

namespace pennaro::je {

// A name and value: an attribute of a headword or of a translation ("英品詞"
// = "noun", say). One with an empty value is never written.
class EntryAttribute {
  public:
    EntryAttribute() = default;
    EntryAttribute(std::u16string name, std::u16string value) : name(std::move(name)), value(std::move(value)) {}
    virtual ~EntryAttribute() = default;
    EntryAttribute(const EntryAttribute&) = default;
    EntryAttribute& operator=(const EntryAttribute&) = default;

    // From `pos` of a wide text: "(name value)" after passing over what
    // comes before its "(". False when none could be read (the attribute is
    // then left as it was).
    virtual bool Read(std::u16string_view text, std::size_t& pos);
    // Appends "(name value)", nothing for an empty value; false (nothing
    // appended) when the attribute has no form of its own.
    virtual bool Write(std::u16string& out) const;

    std::u16string name;
    std::u16string value;
    friend bool operator==(const EntryAttribute& a, const EntryAttribute& b) {
        return a.name == b.name && a.value == b.value;
    }
};

// A case frame: its case is the name ("に" = "on").
class KakuAttribute : public EntryAttribute {
  public:
    using EntryAttribute::EntryAttribute;
    // "name=value" up to "/" or "}".
    bool Read(std::u16string_view text, std::size_t& pos) override;
    // Appends "name=value", nothing for an empty value.
    bool Write(std::u16string& out) const override;
};

class TranslationInfo {
  public:
    virtual ~TranslationInfo() = default;
    // Appends "text((name value)...)", nothing for an empty text.
    virtual bool Write(std::u16string& out) const;

    std::u16string text;
    std::vector<EntryAttribute> attributes;
    friend bool operator==(const TranslationInfo& a, const TranslationInfo& b) {
        return a.text == b.text && a.attributes == b.attributes;
    }
};

class DictionaryLookupResult {
  public:
    virtual ~DictionaryLookupResult() = default;
    // Appends the entry's one-line form; false (nothing appended) when it
    // has none: a headword, part of speech or name holding a delimiter of
    // the form, which is written unescaped.
    virtual bool Write(std::u16string& out) const;

    // The dictionary's location as the caller named it; empty: no entry.
    std::u16string dictionary;
    std::u16string headword;
    std::u16string partOfSpeech;  // Japanese, "名詞" say
    std::vector<EntryAttribute> attributes;
    std::vector<KakuAttribute> caseFrames;
    std::vector<TranslationInfo> translations;
    friend bool operator==(const DictionaryLookupResult& a, const DictionaryLookupResult& b) {
        return a.dictionary == b.dictionary && a.headword == b.headword && a.partOfSpeech == b.partOfSpeech &&
               a.attributes == b.attributes && a.caseFrames == b.caseFrames && a.translations == b.translations;
    }
};

// Between the records and the entry text library's.
VendorEntry VendorEntryOf(const DictionaryLookupResult& result);
DictionaryLookupResult LookupResultOf(const VendorEntry& entry);

}  // namespace pennaro::je
