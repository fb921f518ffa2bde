/*
 * Runs a job's lookups against one archive file under one lock and reports each outcome through
 * the return value, the match and the caller's context. The exact lookups try the forward trie, a
 * rewriting of its candidate, the backward trie and a rewriting of that candidate, and stop at the
 * first success. LookupNormalized does this on the stripped sentence, and LookupWithSimilar falls
 * back to the similar search when that fails. A lookup needs a successful Open first, otherwise
 * OpenFile throws.
 */
#include "engine/ej/archive/TBEDictionary.h"

#include <unistd.h>

#include <cstdio>

#include <algorithm>

#include "engine/ej/archive/LookupText.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/SimilarSentence.h"

namespace pennaro {

// The pointers are kept as given and passed to the file at each Open; the dictionary does not own
// them, so the objects must outlive it.
TBEDictionary::TBEDictionary(TBE_BusyIndicator* busyIndicator, TBEFile_Helper* helper, int16_t order)
    : busyIndicator_(busyIndicator), helper_(helper), order_(order) {}

TBEDictionary::~TBEDictionary() = default;

void TBEDictionary::Open(const std::string& path, bool writable, int context) {
    std::lock_guard lock(mutex_);
    file_.reset();
    // Opened through a local pointer: if Open throws, file_ is still null and no half-open archive
    // can be used.
    auto file = std::make_unique<TBE_File>(busyIndicator_, helper_);
    file->Open(path, writable, context);
    file_ = std::move(file);
}

void TBEDictionary::Close(MemoryLookupContext& context) {
    // Done before the file goes away, so this context no longer lists an archive that is closed.
    context.UnregisterArchive(this);
    Close();
}

void TBEDictionary::Close() {
    std::lock_guard lock(mutex_);
    if (file_) file_->Close();
    file_.reset();
}

void TBEDictionary::Flush() {
    std::lock_guard lock(mutex_);
    if (IsOpen()) file_->Flush();
}

void TBEDictionary::Register(MemoryLookupContext& context) { context.RegisterArchive(this); }

void TBEDictionary::MoveTo(MemoryLookupContext& context, int position) {
    context.SetArchivePosition(this, position);
}

bool TBEDictionary::CommitConverted() {
    std::lock_guard lock(mutex_);
    // Convert puts the rebuilt archive in place itself and removes its
    // temporary file before it returns, so after a completed conversion
    // there is nothing here to commit.
    if (!file_ || file_->ConversionFile().empty()) return false;
    const std::string& path = file_->Path();
    // The last four characters, taken as the extension, give way to the new ending: "jobs.abc"
    // becomes "jobs40.tma". A path shorter than four characters leaves just "40.tma".
    const std::string committed = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + "40.tma";
    ::unlink(committed.c_str());
    if (::rename(file_->ConversionFile().c_str(), committed.c_str()) != 0) return false;
    // From here on the dictionary works on the committed file, opened for writing, and no longer
    // on the old path.
    file_->Open(committed, true, 0);
    return true;
}

bool TBEDictionary::DiscardConversionFile() {
    std::lock_guard lock(mutex_);
    if (file_ && !file_->ConversionFile().empty()) ::unlink(file_->ConversionFile().c_str());
    return true;
}

// Call with mutex_ held: the reference is good only until Open or Close replaces the file.
TBE_File& TBEDictionary::OpenFile() {
    if (!file_) throw TBEFileNotOpenErrorException();
    return *file_;
}

bool TBEDictionary::Lookup(const std::string& sentence, TBEMatch& match, int slotCode, bool tryVariants,
                           MemoryLookupContext& context) {
    std::lock_guard lock(mutex_);
    TBE_File& file = OpenFile();
    // The end is capped at kMaxSpanOffset, so a sentence of 70,000 bytes is reported as 0 to
    // 65,535.
    const MatchSpans spans = {{0, static_cast<int32_t>(std::min<size_t>(sentence.size(), kMaxSpanOffset))}};
    std::string key = sentence;
    match.SetArchive(this);
    bool found = file.FindExact(key, match, true);
    // The key as normalised by the lookup, for rewriting.
    auto rewritten = [&](TBEMatch& candidate) {
        // After a missed search the match may still name a stored record as candidate; a forward
        // node of 0 means there is nothing to rewrite.
        return candidate.ForwardNode() != 0 && file.MatchWithRewriting(key, candidate, slotCode, context);
    };
    if (found) {
        context.RecordMatch(spans, 100);
        context.SetLastStatus(kExactMatch);
    } else {
        context.SetLastStatus(kNoMatch);
        if (!tryVariants) return false;
        if (rewritten(match)) {
            context.SetLastStatus(kRewrittenMatch);
            found = true;
        } else {
            // A fresh copy, because the forward search may have changed key. The rewriting below
            // still compares with key.
            std::string backwardKey = sentence;
            if (file.FindExact(backwardKey, match, false)) {
                context.RecordMatch(spans, 100);
                context.SetLastStatus(kExactMatch);
                found = true;
            } else if (rewritten(match)) {
                context.SetLastStatus(kRewrittenMatch);
                found = true;
            }
        }
    }
    if (found) match.SetArchive(this);
    return found;
}

bool TBEDictionary::LookupNormalized(const std::string& sentence, TBEMatch& match, int slotCode,
                                     MemoryLookupContext& context) {
    std::lock_guard lock(mutex_);
    TBE_File& file = OpenFile();
    std::string text = sentence;
    int lead = 0;
    int trail = 0;
    StripForLookup(text, lead, trail);
    // The quoted form carries two bytes the sentence does not have; the span
    // never reaches past the sentence.
    const bool quoted = !text.empty() && text.front() == '"';
    // A quoted text of 7 bytes with no lead counts as 5, giving the span 0 to 5. The size test
    // keeps a lone quote from wrapping the unsigned subtraction.
    const size_t strippedLength = text.size() - (quoted && lead == 0 && text.size() >= 2 ? 2 : 0);
    const auto end = static_cast<int32_t>(std::min<size_t>(lead + strippedLength, sentence.size()));
    // If the end falls before the lead, the span is empty rather than reversed.
    const MatchSpans spans = {{lead, std::max<int32_t>(lead, end)}};
    const bool startsWithPunctuation =
        !text.empty() && IsLookupPunctuation(static_cast<unsigned char>(text.front()));

    match.SetArchive(this);
    if (file.FindExact(text, match, true)) {
        context.RecordMatch(spans, 100);
        context.SetLastStatus(kNormalizedOrSimilarMatch);
        return true;
    }
    context.SetLastStatus(kNoMatch);
    auto rewritten = [&](TBEMatch& candidate) {
        return candidate.ForwardNode() != 0 && file.MatchWithRewriting(text, candidate, slotCode, context);
    };
    bool byRewriting = rewritten(match);
    if (!byRewriting) {
        std::string backwardText = text;
        if (file.FindExact(backwardText, match, false)) {
            context.RecordMatch(spans, 100);
            context.SetLastStatus(kNormalizedOrSimilarMatch);
            match.SetArchive(this);
            return true;
        }
        byRewriting = rewritten(match);
    }
    if (!byRewriting) return false;
    // A rewritten hit gets the same kind as an exact one here, unlike in Lookup, which tells them
    // apart.
    context.SetLastStatus(kNormalizedOrSimilarMatch);
    // The rewriting reported spans in the stripped text: move them back onto
    // the sentence (past the opening quote, or over the stripped lead).
    context.ShiftFirstSpans(startsWithPunctuation ? -1 : lead);
    match.SetArchive(this);
    return true;
}

bool TBEDictionary::LookupWithSimilar(const std::string& sentence, MemoryMatchArray& matches, IntArray& tried,
                                      uint32_t threshold, int slotCode, MemoryLookupContext& context) {
    // LookupNormalized locks mutex_ again on this thread, which works only because the mutex is
    // recursive.
    std::lock_guard lock(mutex_);
    TBE_File& file = OpenFile();
    TBEMatch match;
    if (LookupNormalized(sentence, match, slotCode, context)) {
        matches.Add(match);
        return true;
    }
    std::string forwardText = sentence;
    bool found = file.FindSimilar(forwardText, matches, tried, threshold, true, context);
    std::string backwardText = sentence;
    // The search stands left of the ||, so the backward trie is searched even when the forward one
    // found something. Sharing tried keeps records already tested from being tested twice.
    found = file.FindSimilar(backwardText, matches, tried, threshold, false, context) || found;
    if (!found) {
        context.SetLastStatus(kNoMatch);
        return false;
    }
    context.SetLastStatus(kNormalizedOrSimilarMatch);
    // Every match the search added (at the end, or at the front when the
    // context puts them there) has no archive yet.
    for (TBEMatch& added : matches)
        if (added.Archive() == nullptr) added.SetArchive(this);
    return true;
}

bool TBEDictionary::LookupAll(const std::string& sentence, MemoryMatchArray& matches, int slotCode,
                              bool /*option*/, MemoryLookupContext& context) {
    IntArray tried;
    return LookupWithSimilar(sentence, matches, tried, static_cast<uint32_t>(context.SimilarityThreshold()),
                             slotCode, context);
}

TBE_Archive::MyTBEDictionary::MyTBEDictionary(const std::string& path, int16_t order)
    : TBEDictionary(&TorvaneTBE_BusyIndicator::Default(), &TorvaneTBEFile_Helper::Default(), order) {
    // A failed open throws out of the constructor, so an object that exists began with an open
    // archive.
    Open(path, true, 1);
}

}  // namespace pennaro
