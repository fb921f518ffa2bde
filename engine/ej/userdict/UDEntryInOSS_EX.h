#pragma once
// One user dictionary entry: an English word or phrase with its part of
// speech and sub-type, up to five source forms, up to three semantic slots,
// a Japanese translation with an optional inflected translation, up to two
// postpositions, and learning data per source form.
//
// Strings are UTF-16; a missing string and an empty one are the same. Any
// change of a stored field clears the cached validation verdict.
//
// Stored form (the whole content of the entry's stream, little-endian, no
// padding): learning counts 5 x 4 bytes, learning flags 5 x 4, always-use 4,
// part of speech 1, the sub-type of that part of speech 1 (46 bytes), then
// twelve zero-terminated UTF-8 strings (UDUtf8.h): source forms 0-4,
// semantic slots 0-2, translation, inflected translation, postpositions 0-1.
#include <array>
#include <cstdint>
#include <string>

#include "engine/ej/userdict/UserEntryCategory.h"

namespace pennaro {

class MultiStreamFile;

// Where a stored entry is read from: the current stream of a container, or
// bytes in memory.
class UDEntrySource {
public:
    virtual ~UDEntrySource() = default;
    // Up to `count` bytes; fewer only at the end of the stream.
    virtual unsigned Read(void* data, unsigned count) = 0;
    // The file named in exceptions.
    virtual std::string Name() const = 0;
};

// Where a stored entry is written to.
class UDEntrySink {
public:
    virtual ~UDEntrySink() = default;
    virtual void Write(const void* data, unsigned count) = 0;
};

inline constexpr int kUDEntryFormSlots = 5;
inline constexpr int kUDEntrySemanticSlots = 3;
inline constexpr int kUDEntryPostpositionSlots = 2;
inline constexpr unsigned kUDEntryRecordSize = 46;
// A learning value is kept as value x 2048.
inline constexpr int kUDEntryLearningCountScale = 2048;
// Set in a form's learning flags when a learning value is stored for it.
inline constexpr std::uint32_t kUDEntryLearningStored = 0x0B;

// The number of source forms of a part of speech (0 for an unknown one).
int UDEntryFormCount(int grossPOS);

class UDEntryInOSS_EX {
public:
    // Receives each fault validation finds: field code, error code, index of
    // the form, slot or postposition (0 for whole fields), and a text or null
    // (codes in UDEntryErrors.h).
    class ErrorCallback {
    public:
        virtual ~ErrorCallback() = default;
        virtual void Report(int field, int error, int index, const char* text) = 0;
    };

    UDEntryInOSS_EX() = default;

    int GrossPOS() const { return grossPOS_; }
    int VerbSubtype() const { return verbSubtype_; }
    int PrepositionSubtype() const { return prepositionSubtype_; }
    int AdjectiveSubtype() const { return adjectiveSubtype_; }
    std::uint32_t AlwaysUse() const { return alwaysUse_; }
    std::int32_t LearningCount(int form) const { return learningCounts_.at(form); }
    std::uint32_t LearningFlags(int form) const { return learningFlags_.at(form); }
    const std::u16string& SourceForm(int form) const { return sourceForms_.at(form); }
    const std::u16string& Semantics(int slot) const { return semantics_.at(slot); }
    const std::u16string& Translation() const { return translation_; }
    const std::u16string& InflectedTranslation() const { return inflectedTranslation_; }
    const std::u16string& Postposition(int slot) const { return postpositions_.at(slot); }

    void SetGrossPOS(int value);
    void SetVerbSubtype(int value);
    void SetPrepositionSubtype(int value);
    void SetAdjectiveSubtype(int value);
    void SetAlwaysUse(std::uint32_t value);
    void SetLearningCount(int form, std::int32_t value);
    void SetLearningFlags(int form, std::uint32_t value);
    void SetSourceForm(int form, std::u16string text);
    void SetSemantics(int slot, std::u16string text);
    void SetTranslation(std::u16string text);
    void SetInflectedTranslation(std::u16string text);
    void SetPostposition(int slot, std::u16string text);

    // The category of a source form (the sub-type fields of other parts of
    // speech left 0).
    UserEntryCategory CategoryOfForm(int form) const;

    // Counts by part of speech and sub-type.
    int FormCount() const { return UDEntryFormCount(grossPOS_); }
    int SemanticSlotCount() const;
    int PostpositionCount() const;
    // Words at the end of every source form that belong to a phrasal entry
    // (its particle or preposition) and stay out of its index text.
    int TrailingParticleWordCount() const;

    // The cached verdict of validation, cleared by every change.
    bool IsValidated() const { return validated_; }
    bool ValidationResult() const { return validationResult_; }
    void SetValidationResult(bool valid) {
        validated_ = true;
        validationResult_ = valid;
    }

    // Checks every rule a stored entry must keep and reports each fault to
    // the sink (when given); never throws for bad content. A valid verdict is
    // cached until the next change, so a valid entry reports nothing the
    // second time; an invalid one reports again.
    bool Validate(ErrorCallback* sink);
    // The particle and preposition words of phrasal verbs and adjectives:
    // enough words, and the same trailing words in every form.
    bool CheckParticleWords(ErrorCallback* sink) const;

    // The first non-empty source form (the group leader), 0 when all are empty.
    int HeadFormIndex() const;

    // Throws UDEntryBadFormatException when the stream ends inside the record
    // or a string, CorruptUDFile for a code out of range; the entry is then
    // unspecified and must be dropped.
    void Read(UDEntrySource& source);
    void Read(MultiStreamFile& file);
    void Write(UDEntrySink& sink) const;
    void Write(MultiStreamFile& file) const;

    // Tidies the entry before it is validated and stored: collapses white
    // space in the forms it uses and drops the others with their learning
    // data, trims the translations, drops the sub-type, slots, inflected
    // translation and postpositions its part of speech does not use.
    void Normalize();

    // Part of speech, sub-types and every string equal; learning data and
    // the always-use setting are not compared.
    bool Equals(const UDEntryInOSS_EX& other) const;
    bool Differs(const UDEntryInOSS_EX& other) const { return !Equals(other); }

    // The index text of source form i before upper-casing: the form without
    // its trailing particle words (cut at blanks); a form with fewer blanks
    // than that stays whole.
    std::u16string InflectionKey(int form) const;

private:
    friend int CompareUDEntries(const UDEntryInOSS_EX& a, const UDEntryInOSS_EX& b);
    void Changed() { validated_ = false; }

    int grossPOS_ = 0;
    int verbSubtype_ = 0;
    int prepositionSubtype_ = 0;
    int adjectiveSubtype_ = 0;
    std::uint32_t alwaysUse_ = 0;
    std::array<std::int32_t, kUDEntryFormSlots> learningCounts_{};
    std::array<std::uint32_t, kUDEntryFormSlots> learningFlags_{};
    std::array<std::u16string, kUDEntryFormSlots> sourceForms_;
    std::array<std::u16string, kUDEntrySemanticSlots> semantics_;
    std::u16string translation_;
    std::u16string inflectedTranslation_;
    std::array<std::u16string, kUDEntryPostpositionSlots> postpositions_;

    bool validated_ = false;
    bool validationResult_ = false;
};

// The total order of entries: group leaders (case-free, then exactly), part
// of speech, source forms (case-free, then exactly), translation, sub-types,
// the semantic slots `a` uses, inflected translation, postpositions.
// Negative, zero or positive. Entries that are Equals compare as 0.
int CompareUDEntries(const UDEntryInOSS_EX& a, const UDEntryInOSS_EX& b);

// The whole UTF-8 string up to its zero byte (consumed); throws
// UDEntryBadFormatException when the stream ends first.
std::u16string ReadUtf8String(UDEntrySource& source);
void WriteUtf8String(UDEntrySink& sink, const std::u16string& text);

}  // namespace pennaro
