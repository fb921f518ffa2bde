#pragma once
// The head of the chains of both engines: reads the caller's text through its source
// object and hands it on one character at a time as Word tokens, with an EOF
// token once the source gives an empty text.
//
// A source that offers IPOSSettingTranslationSource is read a sentence at a
// time, with the part-of-speech settings of each sentence; otherwise its
// ITranslationSource is read in chunks of whatever size it chooses. Each
// chunk has its line ends folded (CR LF and a lone CR become LF; folding does
// not reach across chunks), and the offsets of the settings move with the
// removed characters (the producer is a TextOffsetAdjuster).
//
// Reading rules:
// - A chunk read with ReadCharacters is taken whole, by its length: a NUL in
//   it is read as a blank, so nothing after it is lost. A sentence read with
//   ReadSentence ends at its first NUL.
// - The three POS arrays are one-dimensional arrays of equal length: starts
//   and lengths of 32-bit integers, names of strings (or of variants holding
//   strings). Arrays of other types or of unequal lengths are ignored and the
//   sentence comes without settings. A setting that covers no character is
//   dropped, and one that reaches past the sentence is cut at its end, so
//   every marker that is opened is also closed.
// - A failing read throws its HRESULT; a source with neither interface
//   throws E_NOINTERFACE. Cancel makes the next token request throw
//   UserCanceledException.
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/common/GrossPartsOfSpeech.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/TextOffsetAdjuster.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct ITranslationSource;
struct IPOSSettingTranslationSource;

class ProducerFromITranslationSource : public Producer, public TextOffsetAdjuster {
public:
    ProducerFromITranslationSource(IUnknown* source, TokenIdAllocator* allocator,
                                   bool sentencePerChunk);
    ~ProducerFromITranslationSource() override;
    ProducerFromITranslationSource(const ProducerFromITranslationSource&) = delete;
    ProducerFromITranslationSource& operator=(const ProducerFromITranslationSource&) = delete;

    TokenId& Produce(TokenId& out) override;

    // Blank the leading run of spaces, hyphens and '>' of every line, as
    // e-mail replies quote.
    void SetHandleEMailPrefixes(bool handle) { handleEMailPrefixes_ = handle; }
    bool HandleEMailPrefixes() const { return handleEMailPrefixes_; }
    // End each chunk with an EndOfSentence token.
    void SetSentencePerChunk(bool perChunk) { sentencePerChunk_ = perChunk; }

    // May be called from any thread.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // Character tokens handed out since construction.
    std::int32_t CharactersProduced() const { return charactersProduced_; }
    // The source has given its end: every character is handed out.
    bool Exhausted() const { return exhausted_; }
    // The number of the caller's characters behind the first `characters`
    // characters read (after line-end folding): each CR folded away before
    // its LF counts again. Exact for every character read so far.
    std::uint32_t SourceUnitsUpTo(std::uint32_t characters) const;

    void AdjustOffsets(std::uint32_t position, std::int32_t lengthChange,
                       bool widenAtStart) override;

    // The settings of the current chunk, longest first.
    const std::vector<POSSetting>& Settings() const { return settings_; }

protected:
    // Called before the character at position is handed out, and once at the
    // end of each chunk with the chunk's length.
    virtual void BeforeCharacter(std::uint32_t /*position*/) {}
    // Blanks e-mail quote prefixes in place; runs before line-end folding.
    virtual void PrepareChunk(std::u16string& text);

    // Appends a new token of the type to the tokens waiting to be handed out.
    void AppendNewToken(unsigned type);
    // Where the current chunk starts among the characters read since
    // construction (after line-end folding).
    std::uint32_t ChunkStart() const {
        return static_cast<std::uint32_t>(charactersProduced_) - position_;
    }
    std::uint32_t ChunkLength() const { return static_cast<std::uint32_t>(chunk_.size()); }

private:
    void Fill();
    void FoldLineEnds();
    void ReadChunk(IPOSSettingTranslationSource* posSource, ITranslationSource* source);
    void KeepSettingsInsideChunk();

    bool handleEMailPrefixes_ = false;
    bool exhausted_ = false;
    ComPtr<IUnknown> source_;
    std::u16string chunk_;
    std::vector<POSSetting> settings_;
    std::uint32_t position_ = 0;
    std::int32_t charactersProduced_ = 0;
    // Positions, in characters read since construction, of each LF that had
    // a CR before it in the caller's text; ascending.
    std::vector<std::uint32_t> foldedCrLfs_;
    std::deque<TokenId> pending_;
    std::atomic<bool> cancelled_{false};
    bool sentencePerChunk_;
    // The end-of-chunk call of BeforeCharacter was made for the current chunk.
    bool chunkEndMarked_ = true;
};

// The producer of the E-to-J chains: puts the marker tokens of the user's
// part-of-speech settings and of the selection regions before the characters
// they bound. At one position: end markers of settings (shortest first), then
// region starts, region ends, and begin markers of settings (longest first),
// so nested settings arrive properly bracketed. Settings count from the
// start of their sentence (chunk); regions from the start of the caller's
// whole text, however many chunks it comes in (line-end folding moves them
// like the text).
class EJProducerFromITranslationSource : public ProducerFromITranslationSource {
public:
    using ProducerFromITranslationSource::ProducerFromITranslationSource;

    struct Region {
        std::uint32_t start = 0;
        std::uint32_t end = 0;  // exclusive
        friend bool operator==(const Region&, const Region&) = default;
    };
    // Replaces the regions; kept sorted by size, largest first.
    void SetSelectionRegions(std::vector<Region> regions);
    const std::vector<Region>& SelectionRegions() const { return regions_; }

    void AdjustOffsets(std::uint32_t position, std::int32_t lengthChange,
                       bool widenAtStart) override;

protected:
    void BeforeCharacter(std::uint32_t position) override;

private:
    std::vector<Region> regions_;
    // The places in the text whose region starts and ends were put out last.
    std::uint32_t startsMarkedAt_ = UINT32_MAX;
    std::uint32_t endsMarkedAt_ = UINT32_MAX;
};

}  // namespace pennaro
