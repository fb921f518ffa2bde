/*
 * Walks the linked records of a mapped dictionary and throws at the first link, text or span that
 * does not fit. The entry list and the keys put the entry records they name on a stack; Drain then
 * takes records off three stacks, and checking one stacks the records it names, until none is
 * left. A record's extent is checked before it is stacked, so the record checks can read its words
 * directly. Mark bits per file offset and the ranges in CheckedWords keep shared or circular links
 * from being followed twice.
 */
#include "engine/ej/compiled/CompiledValidation.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/ej/compiled/CorruptDictionary.h"

namespace pennaro {
namespace {

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

// Uses the one-argument constructor, so the exception tells of a damaged file, not of another
// format, and carries no file name.
[[noreturn]] void Fail(const std::string& reason) { throw CorruptDictionary(reason); }

// Array words already checked, kept as merged ranges of word positions (one
// set per byte alignment), so that arrays shared or overlapping between
// records are checked word by word only once.
class CheckedWords {
public:
    // Calls check with the byte offset of each array word that no earlier call covered. With words
    // 10 to 19 covered, start 32 and count 10 span words 8 to 17: check runs for words 8 and 9
    // (offsets 32 and 36), and the stored range becomes 8 up to, not including, 20.
    template <class CheckWord>
    void Check(std::uint64_t start, std::uint64_t count, CheckWord&& check) {
        if (count == 0) return;
        // Arrays whose starts differ modulo 4 have no whole word in common, so each alignment has
        // its own map: start 103 is word 25 of map 3, and 25 * 4 + 3 gives the offset back.
        auto& ranges = ranges_[start % 4];
        std::uint64_t low = start / 4, high = low + count;
        auto it = ranges.upper_bound(low);
        // Steps back to the range that starts at or below low if it reaches low; otherwise its
        // words would be checked again and the map would hold overlapping ranges.
        if (it != ranges.begin() && std::prev(it)->second >= low) --it;
        std::uint64_t mergedLow = low, mergedHigh = high, cursor = low;
        auto first = it;
        for (; it != ranges.end() && it->first <= high; ++it) {
            for (; cursor < std::min(it->first, high); ++cursor) check(cursor * 4 + start % 4);
            cursor = std::max(cursor, it->second);
            mergedLow = std::min(mergedLow, it->first);
            mergedHigh = std::max(mergedHigh, it->second);
        }
        for (; cursor < high; ++cursor) check(cursor * 4 + start % 4);
        // One range replaces all those it touched. The map stays disjoint, which is why looking
        // back a single range is enough.
        ranges.erase(first, it);
        ranges.emplace(mergedLow, mergedHigh);
    }

private:
    std::map<std::uint64_t, std::uint64_t> ranges_[4];
};

// Good for one Run, since marks are not reset. It keeps references to the view, layout and header,
// which must outlive it.
class Validator {
public:
    Validator(const CompiledView& view, const CompiledLayout& layout, const CompiledHeader& header)
        : view_(view),
          layout_(layout),
          header_(header),
          marks_(std::min(view.Size(), kCompiledOffsetLimit), 0) {
        FindLastZeros();
    }

    void Run() {
        CheckEntryList();
        CheckKeyIndex();
        CheckGrammaticalForms();
        CheckIdiomTable();
        Drain();
    }

private:
    // Each record kind has its own bit, because one offset may be named as different kinds and is
    // then checked as each.
    enum Mark : std::uint8_t {
        kEntryQueued = 1,
        kFinePOSQueued = 2,
        kParaphraseQueued = 4,
        kChainDone = 8,
        kChainCurrent = 16,
    };

    // --- texts -----------------------------------------------------------

    // The last three zero bytes of the file: a text is terminated inside the
    // file when it starts no later than the last zero, and three texts in a
    // row are when they start no later than the third zero from the end.
    void FindLastZeros() {
        std::size_t found = 0;
        // Scans backwards, so lastZeros_[0] is the last zero and lastZeros_[2] the third from the
        // end.
        for (std::size_t i = view_.Size(); i-- > 0 && found < 3;)
            if (view_.Data()[i] == 0) lastZeros_[found++] = i;
        zeroCount_ = found;
    }

    // Needs no scan for the terminator. If the last zeros are at 90, 95 and 99, three texts may
    // start at 90 (an empty one, then 91 and 96) but not at 91. The number of texts must be 1 to
    // 3.
    bool TextsTerminated(std::uint64_t offset, std::size_t texts) const {
        return zeroCount_ >= texts && offset <= lastZeros_[texts - 1];
    }

    // The descriptions of what is checked are built only when a check fails.
    template <class Describe>
    void CheckText(std::uint64_t offset, Describe&& what) const {
        if (!TextsTerminated(offset, 1)) Fail(what() + " at " + Hex(offset) + " has no terminator");
    }

    template <class Describe>
    void CheckSpan(std::uint64_t offset, std::uint64_t count, Describe&& what) const {
        // Holds does not add offset and count, so a huge count cannot wrap round and pass.
        if (!view_.Holds(offset, count))
            Fail(what() + " at " + Hex(offset) + " runs past the end of the file");
    }

    // --- queues ----------------------------------------------------------

    template <class Describe>
    void QueueEntry(std::uint32_t entry, Describe&& from) {
        // The order matters here and in the two methods below: 0 is refused, the extent check
        // keeps the index into marks_ in range, and marking before the push lets an offset onto
        // the stack only once per kind.
        if (entry == 0) Fail(from() + " names no entry record");
        CheckSpan(entry, kCompiledEntryRecordSize,
                  [&] { return "the entry record named by " + from(); });
        if (Marked(entry, kEntryQueued)) return;
        marks_[entry] |= kEntryQueued;
        entries_.push_back(entry);
    }

    template <class Describe>
    void QueueFinePOS(std::uint32_t record, Describe&& from) {
        if (record == 0) Fail(from() + " names no fine-part-of-speech record");
        CheckSpan(record, kCompiledRecordSize,
                  [&] { return "the fine-part-of-speech record named by " + from(); });
        if (Marked(record, kFinePOSQueued)) return;
        marks_[record] |= kFinePOSQueued;
        finePOSes_.push_back(record);
    }

    template <class Describe>
    void QueueParaphrase(std::uint32_t record, Describe&& from) {
        if (record == 0) Fail(from() + " names no paraphrase record");
        CheckSpan(record, kCompiledRecordSize,
                  [&] { return "the paraphrase record named by " + from(); });
        if (Marked(record, kParaphraseQueued)) return;
        marks_[record] |= kParaphraseQueued;
        paraphrases_.push_back(record);
    }

    bool Marked(std::uint32_t offset, Mark mark) const { return (marks_[offset] & mark) != 0; }

    // Stacks instead of recursion keep long runs of links off the call stack. Records also point
    // back (a paraphrase to its fine part of speech, that one to its entry), so the loop ends only
    // because the marks stop repeats. Which stack goes first affects only which fault is reported.
    void Drain() {
        while (!entries_.empty() || !finePOSes_.empty() || !paraphrases_.empty()) {
            if (!entries_.empty()) {
                std::uint32_t entry = entries_.back();
                entries_.pop_back();
                CheckEntry(entry);
            } else if (!finePOSes_.empty()) {
                std::uint32_t record = finePOSes_.back();
                finePOSes_.pop_back();
                CheckFinePOS(record);
            } else {
                std::uint32_t record = paraphrases_.back();
                paraphrases_.pop_back();
                CheckParaphrase(record);
            }
        }
    }

    // --- top-level structures ---------------------------------------------

    void CheckEntryList() {
        const std::uint64_t start = header_.entryList, count = header_.entryCount;
        // One word more than the entries, for the closing 0: 3 entries take 16 bytes.
        CheckSpan(start, (count + 1) * 4,
                  [&] { return "the entry list of " + std::to_string(count) + " entries"; });
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint32_t entry = view_.Offset(start + 4 * i);
            if (entry == 0) Fail("the entry list ends early, at entry " + std::to_string(i));
            QueueEntry(entry, [&] { return "entry " + std::to_string(i) + " of the entry list"; });
        }
        if (view_.Offset(start + 4 * count) != 0)
            Fail("the entry list does not end with a 0 word after its " + std::to_string(count) +
                 " entries");
    }

    void CheckKeyIndex() {
        const std::uint64_t count = header_.keyCount;
        CheckSpan(header_.keyTexts, count * 4, [] { return std::string("the key text array"); });
        CheckSpan(header_.keyEntries, count * 4, [] { return std::string("the key entry array"); });
        for (std::uint64_t i = 0; i < count; ++i) {
            CheckText(view_.Offset(header_.keyTexts + 4 * i),
                      [&] { return "key text " + std::to_string(i); });
            // A key may lead to a record that the entry list does not name; queuing it here has it
            // checked too.
            QueueEntry(view_.Offset(header_.keyEntries + 4 * i),
                       [&] { return "key " + std::to_string(i); });
        }
    }

    void CheckGrammaticalForms() {
        const std::uint64_t count = header_.grammaticalFormCount;
        if (count == 0) return;
        CheckSpan(header_.grammaticalForms, count * 4,
                  [] { return std::string("the grammatical-form word array"); });
        for (std::uint64_t i = 0; i < count; ++i)
            CheckText(view_.Offset(header_.grammaticalForms + 4 * i),
                      [&] { return "grammatical-form word " + std::to_string(i); });
    }

    void CheckIdiomTable() {
        if (header_.idiomTable == 0) return;
        CheckSpan(header_.idiomTable, kCompiledIdiomTableSize,
                  [] { return std::string("the idiom table"); });
        for (std::size_t group = 0; group < kCompiledIdiomGroupCount; ++group) {
            // A group takes 8 bytes, list offset then item count: group 2 has them at 16 and 20.
            // The count is read whole, without the offset mask.
            const std::uint32_t list = view_.Offset(header_.idiomTable + 8 * group);
            const std::uint64_t count = view_.U32(header_.idiomTable + 8 * group + 4);
            if (count == 0) continue;
            CheckSpan(list, count * 8,
                      [&] { return "the item list of idiom group " + std::to_string(group); });
            for (std::uint64_t i = 0; i < count; ++i)
                CheckText(view_.Offset(list + 8 * i), [&] {
                    return "the text of item " + std::to_string(i) + " of idiom group " +
                           std::to_string(group);
                });
        }
    }

    // --- records ---------------------------------------------------------

    void CheckEntry(std::uint32_t entry) {
        auto name = [&] { return "the entry record at " + Hex(entry); };
        const std::uint32_t word0 = view_.U32(entry), word1 = view_.U32(entry + 4);
        CheckText(word0 & kCompiledOffsetMask, [&] { return "the headword of " + name(); });
        const std::uint64_t count = layout_.FinePOSCount(word0, word1);
        if (count == 0) return;
        const std::uint32_t array = word1 & kCompiledOffsetMask;
        auto arrayName = [&] { return "the fine-part-of-speech array of " + name(); };
        CheckSpan(array, count * 4, arrayName);
        // Check passes the offset of an array word, not of a record, hence the read through
        // Offset. Words already seen through another entry's array are skipped, as their records
        // are queued.
        finePOSArrays_.Check(array, count,
                             [&](std::uint64_t word) { QueueFinePOS(view_.Offset(word), arrayName); });
    }

    void CheckFinePOS(std::uint32_t record) {
        auto name = [&] { return "the fine-part-of-speech record at " + Hex(record); };
        QueueEntry(view_.Offset(record), name);
        const std::uint32_t flags = view_.RecordWord(record, 2);
        CheckFeatureBlock(flags & kCompiledOffsetMask, name);
        // Word 4 names the leader in a member but the paraphrase array in a leader, so the flag
        // decides how it is read.
        if (flags & layout_.memberFlag) {
            const std::uint32_t leader = view_.RecordWord(record, 4) & kCompiledOffsetMask;
            QueueFinePOS(leader, [&] { return "the leader of " + name(); });
            // QueueFinePOS has just checked the leader's extent, so its flags can be read before
            // its own turn comes.
            if (view_.RecordWord(leader, 2) & layout_.memberFlag)
                Fail("the leader of " + name() + " is itself a member of a group");
        } else {
            CheckLeaderItems(record, name);
            WalkChain(record);
        }
    }

    // The paraphrases and domain counts a leader holds for its group.
    template <class Describe>
    void CheckLeaderItems(std::uint32_t record, Describe&& name) {
        const std::uint32_t flags = view_.RecordWord(record, 2);
        // The count is in bits 15 to 20, so it is at most 63: a word of 0x00018000 gives 3.
        const std::uint64_t count = (view_.RecordWord(record, 3) >> 15) & 63;
        if (count != 0) {
            const std::uint32_t array = view_.RecordWord(record, 4) & kCompiledOffsetMask;
            auto arrayName = [&] { return "the paraphrase array of " + name(); };
            CheckSpan(array, count * 4, arrayName);
            paraphraseArrays_.Check(array, count, [&](std::uint64_t word) {
                QueueParaphrase(view_.Offset(word), arrayName);
            });
        }
        if (flags & layout_.countsFlag) {
            const std::uint32_t list = view_.RecordWord(record, 5) & kCompiledOffsetMask;
            // The count byte is checked first, because U8 answers 0 outside the file and that
            // would pass as an empty list. A count of 4 takes 25 bytes in all.
            CheckSpan(list, 1, [&] { return "the domain-counts list of " + name(); });
            CheckSpan(std::uint64_t{list} + 1, std::uint64_t{view_.U8(list)} * 6,
                      [&] { return "the domain-count items of " + name(); });
        }
    }

    template <class Describe>
    void CheckFeatureBlock(std::uint32_t block, Describe&& name) {
        auto what = [&] { return "the feature-strings block of " + name(); };
        // In k50 a first byte of 0xFF means three texts in a row instead of the fixed block, so
        // only their terminators need checking.
        if (layout_.version == CompiledFormatVersion::k50 && view_.Holds(block, 1) &&
            view_.U8(block) == 0xFF) {
            if (!TextsTerminated(std::uint64_t{block} + 1, 3))
                Fail(what() + " at " + Hex(block) + " lacks terminators for its three texts");
            return;
        }
        CheckSpan(block, 75, what);
        // In k40, anything but four underscores at byte 50 means the block goes on to 147 bytes.
        if (layout_.version == CompiledFormatVersion::k40 &&
            view_.Field(block + 50, 4) != std::string_view("____"))
            CheckSpan(block, 147, what);
    }

    // Follows the group chain from a leader: every member must be a record
    // inside the file, and the chain must end. Records of chains already
    // walked are not walked again, so the walks together are linear.
    void WalkChain(std::uint32_t leader) {
        if (Marked(leader, kChainDone)) return;
        chain_.clear();
        std::uint32_t record = leader;
        for (;;) {
            // Meeting a record of this same walk is a circle: A to B to C to B fails at B. A
            // kChainDone record ends the walk instead, since the chain from there is known to end.
            if (Marked(record, kChainCurrent))
                Fail("the group chain from the fine-part-of-speech record at " + Hex(leader) +
                     " runs in a circle at " + Hex(record));
            if (Marked(record, kChainDone)) break;
            marks_[record] |= kChainCurrent;
            chain_.push_back(record);
            const std::uint32_t flags = view_.RecordWord(record, 2);
            if (!(flags & layout_.nextFlag)) break;
            // When there is a domain-counts list it takes word 5 and moves the next link to word
            // 6.
            const std::uint32_t next =
                view_.RecordWord(record, (flags & layout_.countsFlag) ? 6 : 5) & kCompiledOffsetMask;
            if (next == 0) break;
            // Has to come before the step, because the loop indexes marks_ with next, which needs
            // its extent checked.
            QueueFinePOS(next, [&] { return "the group chain at " + Hex(record); });
            record = next;
        }
        // Done only now, when the whole chain has ended. Clearing kChainCurrent keeps a later walk
        // from taking these records for a circle.
        for (std::uint32_t member : chain_)
            marks_[member] = static_cast<std::uint8_t>((marks_[member] & ~kChainCurrent) | kChainDone);
    }

    void CheckParaphrase(std::uint32_t record) {
        auto name = [&] { return "the paraphrase record at " + Hex(record); };
        QueueFinePOS(view_.RecordWord(record, 1) & kCompiledOffsetMask, name);
        const std::uint32_t flags = view_.RecordWord(record, 2);
        CheckText(flags & kCompiledOffsetMask, [&] { return "the target text of " + name(); });
        // Optional words are packed from word 4 in the order slots, note, domains, and a set flag
        // uses one up even if the offset in it is 0, which is accepted as none. With all three
        // flags the domains are in word 6; without slots, in word 5.
        int word = 4;
        if (flags & kParaphraseHasSlots) {
            const std::uint32_t slots = view_.RecordWord(record, word++) & kCompiledOffsetMask;
            if (slots != 0)
                CheckSpan(slots, kCompiledSlotBlockSize,
                          [&] { return "the semantic slots of " + name(); });
        }
        if (flags & kParaphraseHasNote) {
            const std::uint32_t note = view_.RecordWord(record, word++) & kCompiledOffsetMask;
            if (note != 0) CheckText(note, [&] { return "the note of " + name(); });
        }
        if (flags & kParaphraseHasDomains) {
            const std::uint32_t domains = view_.RecordWord(record, word) & kCompiledOffsetMask;
            if (domains != 0)
                CheckSpan(domains, layout_.domainSetSize,
                          [&] { return "the domain set of " + name(); });
        }
    }

    const CompiledView& view_;
    const CompiledLayout& layout_;
    const CompiledHeader& header_;
    // One byte of Mark bits per file offset, up to kCompiledOffsetLimit.
    std::vector<std::uint8_t> marks_;
    std::size_t lastZeros_[3] = {};
    std::size_t zeroCount_ = 0;
    std::vector<std::uint32_t> entries_, finePOSes_, paraphrases_, chain_;
    CheckedWords finePOSArrays_, paraphraseArrays_;
};

}  // namespace

// Returns only when every check has passed; the marks, up to one byte per file byte, are freed
// with the temporary.
void ValidateCompiledDictionary(const CompiledView& view, const CompiledLayout& layout,
                                const CompiledHeader& header) {
    Validator(view, layout, header).Run();
}

}  // namespace pennaro
