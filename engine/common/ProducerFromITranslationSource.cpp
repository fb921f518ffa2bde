#include "engine/common/ProducerFromITranslationSource.h"

#include <algorithm>

#include "engine/common/EMailPrefixes.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/POSSettingArrays.h"
#include "engine/common/UserCanceledException.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {
namespace {

// A BSTR freed at the end of the scope.
struct OwnedBstr {
    BSTR value = nullptr;
    ~OwnedBstr() { SysFreeString(value); }
    std::u16string_view View() const {
        return value ? std::u16string_view(value, SysStringLen(value)) : std::u16string_view();
    }
};

// Three VARIANTs cleared at the end of the scope.
struct OwnedVariants {
    VARIANT starts, lengths, names;
    OwnedVariants() {
        VariantInit(&starts);
        VariantInit(&lengths);
        VariantInit(&names);
    }
    ~OwnedVariants() {
        VariantClear(&starts);
        VariantClear(&lengths);
        VariantClear(&names);
    }
};

// The marker names stay registered while this reader is in the process.
const POSMarkerTypesUser kMarkerNames;

}  // namespace

ProducerFromITranslationSource::ProducerFromITranslationSource(IUnknown* source,
                                                               TokenIdAllocator* allocator,
                                                               bool sentencePerChunk)
    : source_(source), sentencePerChunk_(sentencePerChunk) {
    SetTokenIdAllocator(allocator);
}

ProducerFromITranslationSource::~ProducerFromITranslationSource() = default;

TokenId& ProducerFromITranslationSource::Produce(TokenId& out) {
    Fill();
    out = pending_.front();
    pending_.pop_front();
    return out;
}

void ProducerFromITranslationSource::AppendNewToken(unsigned type) {
    pending_.push_back(Allocator()->NewToken(type));
}

void ProducerFromITranslationSource::Fill() {
    if (cancelled_.load(std::memory_order_relaxed)) throw UserCanceledException();
    if (!pending_.empty()) return;
    if (position_ >= chunk_.size()) {
        // The settings that close at the chunk's end close before the next
        // chunk is read.
        if (!chunkEndMarked_) {
            chunkEndMarked_ = true;
            BeforeCharacter(position_);
            if (!pending_.empty()) return;
        }
        ComPtr<IPOSSettingTranslationSource> posSource;
        ComPtr<ITranslationSource> source;
        source_->QueryInterface(IID_IPOSSettingTranslationSource, reinterpret_cast<void**>(&posSource));
        source_->QueryInterface(IID_ITranslationSource, reinterpret_cast<void**>(&source));
        position_ = 0;
        ReadChunk(posSource.Get(), source.Get());
        if (handleEMailPrefixes_) PrepareChunk(chunk_);
        FoldLineEnds();
        KeepSettingsInsideChunk();
        std::sort(settings_.begin(), settings_.end(),
                  [](const POSSetting& a, const POSSetting& b) { return a.length > b.length; });
        chunkEndMarked_ = chunk_.empty();
    }
    // The end of the source holds no character to mark.
    if (chunk_.empty()) {
        exhausted_ = true;
        AppendNewToken(TokenType::Eof);
        return;
    }
    BeforeCharacter(position_);
    const TokenId word = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(word, std::u16string_view(chunk_).substr(position_, 1));
    ++position_;
    ++charactersProduced_;
    pending_.push_back(word);
    if (sentencePerChunk_ && position_ == chunk_.size()) {
        chunkEndMarked_ = true;
        BeforeCharacter(position_);
        AppendNewToken(TokenType::EndOfSentence);
    }
}

// Folds the chunk's line ends, telling this producer of each removed CR and
// noting where it stood among the characters read since construction.
void ProducerFromITranslationSource::FoldLineEnds() {
    class Recorder : public TextOffsetAdjuster {
    public:
        Recorder(ProducerFromITranslationSource& producer, std::uint32_t base)
            : producer_(producer), base_(base) {}
        void AdjustOffsets(std::uint32_t position, std::int32_t lengthChange,
                           bool widenAtStart) override {
            // The CR stood just before the LF at position - 1.
            producer_.foldedCrLfs_.push_back(base_ + position - 1);
            producer_.AdjustOffsets(position, lengthChange, widenAtStart);
        }

    private:
        ProducerFromITranslationSource& producer_;
        std::uint32_t base_;
    };
    Recorder recorder(*this, static_cast<std::uint32_t>(charactersProduced_));
    chunk_ = ConvertCrLfToLf(chunk_, recorder);
}

std::uint32_t ProducerFromITranslationSource::SourceUnitsUpTo(std::uint32_t characters) const {
    const auto end = std::lower_bound(foldedCrLfs_.begin(), foldedCrLfs_.end(), characters);
    return characters + static_cast<std::uint32_t>(end - foldedCrLfs_.begin());
}

void ProducerFromITranslationSource::ReadChunk(IPOSSettingTranslationSource* posSource,
                                               ITranslationSource* source) {
    OwnedBstr text;
    if (posSource) {
        OwnedVariants arrays;
        const HRESULT hr =
            posSource->ReadSentence(&text.value, &arrays.starts, &arrays.lengths, &arrays.names);
        if (FAILED(hr)) throw hr;
        settings_ = ReadPOSSettingArrays(arrays.starts, arrays.lengths, arrays.names);
        const std::u16string_view sentence = text.View();
        chunk_.assign(sentence.substr(0, sentence.find(u'\0')));
        return;
    }
    if (!source) throw static_cast<HRESULT>(E_NOINTERFACE);
    const HRESULT hr = source->ReadCharacters(&text.value);
    if (FAILED(hr)) throw hr;
    chunk_.assign(text.View());
    std::replace(chunk_.begin(), chunk_.end(), u'\0', u' ');
    settings_.clear();
}

void ProducerFromITranslationSource::KeepSettingsInsideChunk() {
    const std::uint32_t size = static_cast<std::uint32_t>(chunk_.size());
    std::erase_if(settings_, [&](const POSSetting& s) { return s.length == 0 || s.start >= size; });
    for (POSSetting& setting : settings_) {
        setting.length = std::min(setting.length, size - setting.start);
    }
}

void ProducerFromITranslationSource::PrepareChunk(std::u16string& text) { BlankEMailPrefixes(text); }

void ProducerFromITranslationSource::AdjustOffsets(std::uint32_t position,
                                                   std::int32_t lengthChange, bool widenAtStart) {
    for (POSSetting& setting : settings_) {
        TextSpan::AdjustForInsert(setting.start, setting.length, position, lengthChange,
                                  widenAtStart);
    }
}

void EJProducerFromITranslationSource::SetSelectionRegions(std::vector<Region> regions) {
    regions_ = std::move(regions);
    std::sort(regions_.begin(), regions_.end(), [](const Region& a, const Region& b) {
        return a.end - a.start > b.end - b.start;
    });
}

void EJProducerFromITranslationSource::AdjustOffsets(std::uint32_t position,
                                                     std::int32_t lengthChange,
                                                     bool widenAtStart) {
    const std::uint32_t change = static_cast<std::uint32_t>(lengthChange);
    const std::uint32_t at = ChunkStart() + position;
    for (Region& region : regions_) {
        if (region.start > at) region.start += change;
        if (region.end > at) region.end += change;
    }
    ProducerFromITranslationSource::AdjustOffsets(position, lengthChange, widenAtStart);
}

void EJProducerFromITranslationSource::BeforeCharacter(std::uint32_t position) {
    const std::vector<POSSetting>& settings = Settings();
    for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
        if (it->start + it->length == position) AppendNewToken(FindGrossPOSName(it->name).endMarker);
    }
    // The end of one chunk and the start of the next are one place of the
    // text: a region ending there ends with the first chunk (before its
    // sentence end), one starting there starts with the next.
    const std::uint32_t inText = ChunkStart() + position;
    const bool chunkEnd = position >= ChunkLength();
    if (!chunkEnd && startsMarkedAt_ != inText) {
        startsMarkedAt_ = inText;
        for (const Region& region : regions_) {
            if (region.start == inText) AppendNewToken(TokenType::StartSelectionRegion);
        }
    }
    if (endsMarkedAt_ != inText) {
        endsMarkedAt_ = inText;
        for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
            if (it->end == inText) AppendNewToken(TokenType::EndSelectionRegion);
        }
    }
    for (const POSSetting& setting : settings) {
        if (setting.start == position) AppendNewToken(FindGrossPOSName(setting.name).beginMarker);
    }
}

}  // namespace pennaro
