// The rules every stored user dictionary entry keeps, in the order they are
// checked; every check runs whatever failed before, so the user sees every
// fault at once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/strings/NarrowStringHelpers.h"
#include "engine/ej/userdict/SemanticCategories.h"
#include "engine/ej/userdict/UDEntryErrors.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

namespace Field = UDEntryField;
namespace Error = UDEntryError;

constexpr std::size_t kMaxSourceFormBytes = 1023;
constexpr std::size_t kMaxSourceWordBytes = 80;
constexpr std::size_t kMaxSourceWords = 255;
constexpr std::size_t kMaxTranslationChars = 1023;
constexpr std::size_t kMaxInflectedTranslationChars = 1039;

class Reporter {
  public:
    explicit Reporter(UDEntryInOSS_EX::ErrorCallback* sink) : sink_(sink) {}
    void operator()(int field, int error, int index = 0, const char* text = nullptr) {
        valid_ = false;
        if (sink_) sink_->Report(field, error, index, text);
    }
    // A fault reported elsewhere.
    void Fail() { valid_ = false; }
    bool Valid() const { return valid_; }

  private:
    UDEntryInOSS_EX::ErrorCallback* sink_;
    bool valid_ = true;
};

std::string Cp932(const std::u16string& text) {
    return ConvertWideToCp932String(text.c_str());
}

// A character code page 932 cannot hold (a surrogate, or one that would
// become '?').
bool HasCharacterOutsideCp932(std::u16string_view text) {
    for (char16_t c : text) {
        if (c < 0x80) continue;
        if (c >= 0xD800 && c <= 0xDFFF) return true;
        const auto encoded = EncodeCodePage(std::u16string_view(&c, 1), kCodePageShiftJis);
        if (!encoded || *encoded == "?") return true;
    }
    return false;
}

bool HasDoubleByteCharacter(std::string_view text) {
    for (char c : text)
        if (IsDBCSLeadByte(static_cast<unsigned char>(c))) return true;
    return false;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    const char* cursor = text.c_str();
    for (std::string word = NextSpaceDelimitedToken(cursor); !word.empty();
         word = NextSpaceDelimitedToken(cursor))
        words.push_back(std::move(word));
    return words;
}

}  // namespace

bool UDEntryInOSS_EX::CheckParticleWords(ErrorCallback* sink) const {
    Reporter report(sink);
    if (grossPOS_ == UserEntryPOS::Adjective && adjectiveSubtype_ == AdjectiveType::Adj_prep) {
        if (Words(Cp932(sourceForms_[0])).size() < 2)
            report(Field::Inflections, Error::AdjectiveNeedsPreposition, 0);
        return report.Valid();
    }
    if (grossPOS_ != UserEntryPOS::Verb) return true;
    std::size_t n = 0;
    switch (verbSubtype_) {
        case AdvancedVerbSubtype::VT_prep:
        case AdvancedVerbSubtype::VT_part:
        case AdvancedVerbSubtype::VI_prep:
            n = 1;
            break;
        case AdvancedVerbSubtype::VT_part_prep:
        case AdvancedVerbSubtype::VI_part_prep:
            n = 2;
            break;
        default:
            return true;
    }
    std::vector<std::string> baseTail;
    bool haveBase = false;
    for (int i = 0; i < FormCount(); ++i) {
        if (sourceForms_[i].empty()) continue;
        const std::vector<std::string> words = Words(Cp932(sourceForms_[i]));
        if (!haveBase) {
            if (words.size() < n + 1) {
                report(Field::Inflections, Error::ParticleRequired, i);
                return false;
            }
            baseTail.assign(words.end() - n, words.end());
            haveBase = true;
            continue;
        }
        if (words.size() < n + 1) {
            report(Field::Inflections, Error::ParticleMismatch, i);
            continue;
        }
        for (std::size_t k = 0; k < n; ++k)
            if (words[words.size() - n + k] != baseTail[k])
                report(Field::Inflections, Error::ParticleMismatch, i);
    }
    return report.Valid();
}

bool UDEntryInOSS_EX::Validate(ErrorCallback* sink) {
    if (validated_ && validationResult_) return true;
    Reporter report(sink);

    if (grossPOS_ < UserEntryPOS::Adjective || grossPOS_ > UserEntryPOS::PrepositionalPhrase)
        report(Field::GrossPOS, Error::OutOfRange);
    if (grossPOS_ == UserEntryPOS::Verb) {
        if (verbSubtype_ < 1 || verbSubtype_ > 9) report(Field::VerbSubtype, Error::OutOfRange);
    } else if (verbSubtype_ != 0) {
        report(Field::VerbSubtype, Error::VerbSubtypeForNonVerb);
    }

    const int postpositionCount = PostpositionCount();
    for (int i = 0; i < kUDEntryPostpositionSlots; ++i) {
        const std::u16string& postposition = postpositions_[i];
        if (i >= postpositionCount) {
            if (!postposition.empty())
                report(Field::Postposition, Error::PostpositionUnexpected, i);
        } else if (postposition.empty()) {
            report(Field::Postposition, Error::PostpositionRequired, i);
        } else if (HasCharacterOutsideCp932(postposition)) {
            report(Field::Postposition, Error::InvalidCharacters, i);
        } else if (!PostpositionFitsNotation(Cp932(postposition))) {
            report(Field::Postposition, Error::StringTooLong, i);
        }
    }

    if (grossPOS_ == UserEntryPOS::Preposition) {
        if (prepositionSubtype_ < 1 || prepositionSubtype_ > 2)
            report(Field::PrepositionSubtype, Error::OutOfRange);
    } else if (prepositionSubtype_ != 0) {
        report(Field::PrepositionSubtype, Error::PrepositionSubtypeForNonPreposition);
    }
    if (grossPOS_ == UserEntryPOS::Adjective) {
        if (adjectiveSubtype_ < 1 || adjectiveSubtype_ > 2)
            report(Field::AdjectiveSubtype, Error::OutOfRange);
    } else if (adjectiveSubtype_ != 0) {
        report(Field::AdjectiveSubtype, Error::AdjectiveSubtypeForNonAdjective);
    }
    if (alwaysUse_ > 2) report(Field::AlwaysUse, Error::OutOfRange);

    const int formCount = FormCount();
    int first = -1;
    for (int i = 0; i < formCount && first < 0; ++i)
        if (!sourceForms_[i].empty()) first = i;
    if (first < 0) {
        report(Field::Inflections, Error::NoSourceForm);
    } else {
        const std::string form = Cp932(sourceForms_[first]);
        if (form.size() > kMaxSourceFormBytes)
            report(Field::Inflections, Error::StringTooLong, first);
        if (HasCharacterOutsideCp932(sourceForms_[first]) || HasDoubleByteCharacter(form))
            report(Field::Inflections, Error::InvalidCharacters, first);
        const std::vector<std::string> words = Words(form);
        for (const std::string& word : words) {
            if (word.size() > kMaxSourceWordBytes) {
                report(Field::Inflections, Error::WordTooLong, first);
                break;
            }
        }
        if (words.size() > kMaxSourceWords) report(Field::Inflections, Error::TooManyWords, first);
    }

    if (translation_.empty()) report(Field::Translation, Error::EmptyTranslation);
    if (translation_.size() > kMaxTranslationChars)
        report(Field::Translation, Error::StringTooLong);
    if (HasCharacterOutsideCp932(translation_))
        report(Field::Translation, Error::InvalidCharacters);

    for (int i = formCount; i < kUDEntryFormSlots; ++i)
        if (!sourceForms_[i].empty()) report(Field::Inflections, Error::InflectionNotValid, i);
    const int slotCount = SemanticSlotCount();
    for (int k = slotCount; k < kUDEntrySemanticSlots; ++k)
        if (!semantics_[k].empty()) report(Field::Semantics, Error::SemanticsNotExpected, k);
    for (int k = 0; k < slotCount; ++k) {
        SemanticSlot slot;
        bool tooMany = false;
        try {
            ParseSemanticSlot(Cp932(semantics_[k]), true, slot, &tooMany);
        } catch (const UserSemantics::InvalidSemanticLabel& e) {
            report(Field::Semantics, Error::InvalidSemantics, k, e.Label().c_str());
            continue;
        }
        if (tooMany) report(Field::Semantics, Error::TooManySemanticAtoms, k, "8");
    }

    if (grossPOS_ != UserEntryPOS::Adjective && grossPOS_ != UserEntryPOS::Verb &&
        grossPOS_ != UserEntryPOS::PrepositionalPhrase && !inflectedTranslation_.empty())
        report(Field::InflectedTranslation, Error::InflectedTranslationNotExpected);
    if (HasCharacterOutsideCp932(inflectedTranslation_))
        report(Field::InflectedTranslation, Error::InvalidCharacters);
    if (inflectedTranslation_.size() > kMaxInflectedTranslationChars)
        report(Field::InflectedTranslation, Error::StringTooLong);

    if (!CheckParticleWords(sink)) report.Fail();

    const int translationClass =
        TranslationClassOfCategory(grossPOS_, verbSubtype_, prepositionSubtype_, adjectiveSubtype_);
    const std::string translation = Cp932(translation_);
    if (translationClass < 0 || !CanAnalyseTranslation(nullptr, translationClass, translation))
        report(Field::Translation, Error::BadEnding);
    else if (!IsTranslationFormCandidate(translationClass, translation,
                                         Cp932(inflectedTranslation_)))
        report(Field::InflectedTranslation, Error::InvalidInflectedTranslation);

    validated_ = true;
    validationResult_ = report.Valid();
    return validationResult_;
}

}  // namespace pennaro
