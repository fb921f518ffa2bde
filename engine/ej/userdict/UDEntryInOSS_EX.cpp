#include "engine/ej/userdict/UDEntryInOSS_EX.h"

#include <cstring>
#include <string_view>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/strings/WideStringHelpers.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictExceptions.h"

namespace pennaro {
namespace {

struct SubtypeUse {
    int semanticSlots;
    int postpositions;
    int trailingWords;
};

// By verb sub-type code 0..9 (0: none of the nine).
constexpr SubtypeUse kVerbUse[10] = {
    {0, 0, 0},  // not applicable
    {2, 1, 0},  // Transitive
    {3, 2, 1},  // Transitive/Preposition
    {3, 1, 1},  // Transitive/Particle
    {3, 2, 2},  // Transitive/Particle/Preposition
    {1, 0, 0},  // Intransitive
    {2, 1, 1},  // Intransitive/Preposition
    {1, 0, 0},  // Intransitive/Particle
    {2, 1, 2},  // Intransitive/Particle/Preposition
    {1, 1, 0},  // TransitiveReporting
};

SubtypeUse UseOf(int grossPOS, int verbSubtype, int adjectiveSubtype) {
    switch (grossPOS) {
    case UserEntryPOS::Adjective:
        if (adjectiveSubtype == AdjectiveType::Adj_plain) return {1, 0, 0};
        if (adjectiveSubtype == AdjectiveType::Adj_prep) return {2, 1, 1};
        return {0, 0, 0};
    case UserEntryPOS::Noun:
    case UserEntryPOS::Preposition:
        return {1, 0, 0};
    case UserEntryPOS::Verb:
        return verbSubtype >= 0 && verbSubtype <= 9 ? kVerbUse[verbSubtype] : SubtypeUse{0, 0, 0};
    default:
        return {0, 0, 0};
    }
}

bool IsTranslationSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u3000';
}

// Without ASCII white space and ideographic spaces at both ends. Trimmed in
// UTF-16, so characters that code page 932 lacks are kept.
std::u16string TrimTranslation(const std::u16string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsTranslationSpace(text[first])) ++first;
    while (last > first && IsTranslationSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::u16string NormalizeSourceForm(const std::u16string& text) {
    return TrimLeftWide(TrimWideString(CollapseWideWhiteSpace(text)));
}

char16_t FoldAsciiCase(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

int CompareCaseFree(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldAsciiCase(a[i]), y = FoldAsciiCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareExactly(std::u16string_view a, std::u16string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareForms(std::u16string_view a, std::u16string_view b) {
    const int c = CompareCaseFree(a, b);
    return c != 0 ? c : CompareExactly(a, b);
}

int CompareNumbers(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

class ContainerSource : public UDEntrySource {
public:
    explicit ContainerSource(MultiStreamFile& file) : file_(file) {}
    unsigned Read(void* data, unsigned count) override {
        int copied = 0;
        file_.Read(data, count, &copied);
        return static_cast<unsigned>(copied);
    }
    std::string Name() const override { return file_.Path(); }

private:
    MultiStreamFile& file_;
};

class ContainerSink : public UDEntrySink {
public:
    explicit ContainerSink(MultiStreamFile& file) : file_(file) {}
    void Write(const void* data, unsigned count) override {
        int written = 0;
        file_.Write(data, count, &written);
    }

private:
    MultiStreamFile& file_;
};

std::uint32_t LoadLittleEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void StoreLittleEndian(unsigned char* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

int UDEntryFormCount(int grossPOS) {
    switch (grossPOS) {
    case UserEntryPOS::Noun:
        return 2;
    case UserEntryPOS::Verb:
        return 5;
    case UserEntryPOS::Adjective:
    case UserEntryPOS::Adverb:
    case UserEntryPOS::Conjunction:
    case UserEntryPOS::Preposition:
    case UserEntryPOS::PrepositionalPhrase:
        return 1;
    default:
        return 0;
    }
}

void UDEntryInOSS_EX::SetGrossPOS(int value) {
    grossPOS_ = value;
    Changed();
}
void UDEntryInOSS_EX::SetVerbSubtype(int value) {
    verbSubtype_ = value;
    Changed();
}
void UDEntryInOSS_EX::SetPrepositionSubtype(int value) {
    prepositionSubtype_ = value;
    Changed();
}
void UDEntryInOSS_EX::SetAdjectiveSubtype(int value) {
    adjectiveSubtype_ = value;
    Changed();
}
void UDEntryInOSS_EX::SetAlwaysUse(std::uint32_t value) {
    alwaysUse_ = value;
    Changed();
}
void UDEntryInOSS_EX::SetLearningCount(int form, std::int32_t value) {
    learningCounts_.at(form) = value;
    Changed();
}
void UDEntryInOSS_EX::SetLearningFlags(int form, std::uint32_t value) {
    learningFlags_.at(form) = value;
    Changed();
}
void UDEntryInOSS_EX::SetSourceForm(int form, std::u16string text) {
    sourceForms_.at(form) = std::move(text);
    Changed();
}
void UDEntryInOSS_EX::SetSemantics(int slot, std::u16string text) {
    semantics_.at(slot) = std::move(text);
    Changed();
}
void UDEntryInOSS_EX::SetTranslation(std::u16string text) {
    translation_ = std::move(text);
    Changed();
}
void UDEntryInOSS_EX::SetInflectedTranslation(std::u16string text) {
    inflectedTranslation_ = std::move(text);
    Changed();
}
void UDEntryInOSS_EX::SetPostposition(int slot, std::u16string text) {
    postpositions_.at(slot) = std::move(text);
    Changed();
}

UserEntryCategory UDEntryInOSS_EX::CategoryOfForm(int form) const {
    UserEntryCategory category;
    category.partOfSpeech = grossPOS_;
    category.form = form;
    if (grossPOS_ == UserEntryPOS::Verb) category.verbSubtype = verbSubtype_;
    if (grossPOS_ == UserEntryPOS::Preposition) category.prepositionType = prepositionSubtype_;
    if (grossPOS_ == UserEntryPOS::Adjective) category.adjectiveType = adjectiveSubtype_;
    return category;
}

int UDEntryInOSS_EX::SemanticSlotCount() const {
    return UseOf(grossPOS_, verbSubtype_, adjectiveSubtype_).semanticSlots;
}

int UDEntryInOSS_EX::PostpositionCount() const {
    return UseOf(grossPOS_, verbSubtype_, adjectiveSubtype_).postpositions;
}

int UDEntryInOSS_EX::TrailingParticleWordCount() const {
    return UseOf(grossPOS_, verbSubtype_, adjectiveSubtype_).trailingWords;
}

// Found afresh on every call: a cache written by a const reader would race
// when entry bodies are read from several threads at once (lookup results
// are), and five emptiness tests cost nothing.
int UDEntryInOSS_EX::HeadFormIndex() const {
    for (int i = 0; i < kUDEntryFormSlots; ++i)
        if (!sourceForms_[i].empty()) return i;
    return 0;
}

std::u16string ReadUtf8String(UDEntrySource& source) {
    std::string bytes;
    char byte = 0;
    for (;;) {
        if (source.Read(&byte, 1) != 1) throw UDEntryBadFormatException(source.Name());
        if (byte == '\0') break;
        bytes += byte;
    }
    return Utf8ToWide(bytes);
}

void WriteUtf8String(UDEntrySink& sink, const std::u16string& text) {
    const std::string bytes = WideToUtf8(text);
    sink.Write(bytes.c_str(), static_cast<unsigned>(bytes.size() + 1));
}

void UDEntryInOSS_EX::Read(UDEntrySource& source) {
    unsigned char record[kUDEntryRecordSize];
    if (source.Read(record, kUDEntryRecordSize) != kUDEntryRecordSize)
        throw UDEntryBadFormatException(source.Name());
    const int pos = record[44];
    const int subtype = record[45];
    const std::uint32_t alwaysUse = LoadLittleEndian(record + 40);
    if (pos < UserEntryPOS::Adjective || pos > UserEntryPOS::PrepositionalPhrase || alwaysUse > 2)
        throw CorruptUDFile(source.Name());
    int verb = 0, preposition = 0, adjective = 0;
    if (pos == UserEntryPOS::Verb) {
        if (subtype > 9) throw CorruptUDFile(source.Name());
        verb = subtype;
    } else if (pos == UserEntryPOS::Preposition || pos == UserEntryPOS::Adjective) {
        if (subtype > 2) throw CorruptUDFile(source.Name());
        (pos == UserEntryPOS::Preposition ? preposition : adjective) = subtype;
    }
    grossPOS_ = pos;
    verbSubtype_ = verb;
    prepositionSubtype_ = preposition;
    adjectiveSubtype_ = adjective;
    alwaysUse_ = alwaysUse;
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        learningCounts_[i] = static_cast<std::int32_t>(LoadLittleEndian(record + 4 * i));
        learningFlags_[i] = LoadLittleEndian(record + 20 + 4 * i);
    }
    for (auto& form : sourceForms_) form = ReadUtf8String(source);
    for (auto& slot : semantics_) slot = ReadUtf8String(source);
    translation_ = ReadUtf8String(source);
    inflectedTranslation_ = ReadUtf8String(source);
    for (auto& postposition : postpositions_) postposition = ReadUtf8String(source);
    Changed();
}

void UDEntryInOSS_EX::Read(MultiStreamFile& file) {
    ContainerSource source(file);
    Read(source);
}

void UDEntryInOSS_EX::Write(UDEntrySink& sink) const {
    unsigned char record[kUDEntryRecordSize] = {};
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        StoreLittleEndian(record + 4 * i, static_cast<std::uint32_t>(learningCounts_[i]));
        StoreLittleEndian(record + 20 + 4 * i, learningFlags_[i]);
    }
    StoreLittleEndian(record + 40, alwaysUse_);
    record[44] = static_cast<unsigned char>(grossPOS_);
    int subtype = 0;
    if (grossPOS_ == UserEntryPOS::Verb) subtype = verbSubtype_;
    if (grossPOS_ == UserEntryPOS::Preposition) subtype = prepositionSubtype_;
    if (grossPOS_ == UserEntryPOS::Adjective) subtype = adjectiveSubtype_;
    record[45] = static_cast<unsigned char>(subtype);
    sink.Write(record, kUDEntryRecordSize);
    for (const auto& form : sourceForms_) WriteUtf8String(sink, form);
    for (const auto& slot : semantics_) WriteUtf8String(sink, slot);
    WriteUtf8String(sink, translation_);
    WriteUtf8String(sink, inflectedTranslation_);
    for (const auto& postposition : postpositions_) WriteUtf8String(sink, postposition);
}

void UDEntryInOSS_EX::Write(MultiStreamFile& file) const {
    ContainerSink sink(file);
    Write(sink);
}

void UDEntryInOSS_EX::Normalize() {
    const int formCount = FormCount();
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        if (i < formCount) {
            std::u16string tidy = NormalizeSourceForm(sourceForms_[i]);
            if (tidy != sourceForms_[i]) {
                sourceForms_[i] = std::move(tidy);
                        }
        } else {
            sourceForms_[i].clear();
            learningCounts_[i] = 0;
            learningFlags_[i] = 0;
        }
    }
    translation_ = TrimTranslation(translation_);
    inflectedTranslation_ = TrimTranslation(inflectedTranslation_);
    if (grossPOS_ == UserEntryPOS::Verb)
        prepositionSubtype_ = 0;
    else
        verbSubtype_ = 0;
    for (int i = SemanticSlotCount(); i < kUDEntrySemanticSlots; ++i) semantics_[i].clear();
    if (grossPOS_ != UserEntryPOS::Adjective && grossPOS_ != UserEntryPOS::Verb &&
        grossPOS_ != UserEntryPOS::PrepositionalPhrase)
        inflectedTranslation_.clear();
    for (int i = PostpositionCount(); i < kUDEntryPostpositionSlots; ++i) postpositions_[i].clear();
    Changed();
}

namespace {

// An empty slot text and "automatic" both say the slot has no atoms of its
// own (entries made by the tools leave it empty, the editors write the
// word): they compare as one.
const std::u16string& ComparedSlotText(const std::u16string& text) {
    static const std::u16string automatic = u"automatic";
    return text.empty() ? automatic : text;
}

bool SameSlots(const std::array<std::u16string, kUDEntrySemanticSlots>& a,
               const std::array<std::u16string, kUDEntrySemanticSlots>& b) {
    for (int i = 0; i < kUDEntrySemanticSlots; ++i)
        if (ComparedSlotText(a[i]) != ComparedSlotText(b[i])) return false;
    return true;
}

}  // namespace

bool UDEntryInOSS_EX::Equals(const UDEntryInOSS_EX& other) const {
    return grossPOS_ == other.grossPOS_ && verbSubtype_ == other.verbSubtype_ &&
           prepositionSubtype_ == other.prepositionSubtype_ &&
           adjectiveSubtype_ == other.adjectiveSubtype_ && sourceForms_ == other.sourceForms_ &&
           SameSlots(semantics_, other.semantics_) && translation_ == other.translation_ &&
           inflectedTranslation_ == other.inflectedTranslation_ &&
           postpositions_ == other.postpositions_;
}

std::u16string UDEntryInOSS_EX::InflectionKey(int form) const {
    const std::u16string& text = sourceForms_.at(form);
    std::size_t end = text.size();
    for (int n = TrailingParticleWordCount(); n > 0; --n) {
        const std::size_t blank = end == 0 ? std::u16string::npos : text.rfind(u' ', end - 1);
        if (blank == std::u16string::npos) return text;
        end = blank;
    }
    return text.substr(0, end);
}

int CompareUDEntries(const UDEntryInOSS_EX& a, const UDEntryInOSS_EX& b) {
    if (int c = CompareForms(a.sourceForms_[a.HeadFormIndex()], b.sourceForms_[b.HeadFormIndex()]))
        return c;
    if (int c = CompareNumbers(a.grossPOS_, b.grossPOS_)) return c;
    for (int i = 0; i < kUDEntryFormSlots; ++i)
        if (int c = CompareForms(a.sourceForms_[i], b.sourceForms_[i])) return c;
    if (int c = CompareExactly(a.translation_, b.translation_)) return c;
    if (int c = CompareNumbers(a.verbSubtype_, b.verbSubtype_)) return c;
    if (int c = CompareNumbers(a.prepositionSubtype_, b.prepositionSubtype_)) return c;
    if (int c = CompareNumbers(a.adjectiveSubtype_, b.adjectiveSubtype_)) return c;
    for (int i = 0; i < a.SemanticSlotCount(); ++i)
        if (int c = CompareExactly(ComparedSlotText(a.semantics_[i]), ComparedSlotText(b.semantics_[i]))) return c;
    if (int c = CompareExactly(a.inflectedTranslation_, b.inflectedTranslation_)) return c;
    for (int i = 0; i < kUDEntryPostpositionSlots; ++i)
        if (int c = CompareExactly(a.postpositions_[i], b.postpositions_[i])) return c;
    return 0;
}

}  // namespace pennaro
