/*
 * Builds a compiled dictionary as a byte string, low byte first, and can write it to a file and
 * read it back as a Dictionary_EX. The header and records are reserved before they are filled,
 * because records point to each other in both directions; texts and blocks are appended as they
 * are met. Group links are added once the records hold their flags, then come the tables, and the
 * header is filled last, when their places are known. Some offsets share a word with flags or
 * counts from bit 25 up, so the output must stay below 32 MiB.
 */
#include "engine/ej/compiled/tests/CompiledFixture.h"

#include <fcntl.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

// A buffer that grows at its end and is addressed by offsets, which stay valid when an append
// moves the storage. The Set methods need room that was reserved or appended before.
class Bytes {
public:
    // The room is zeroed, so a field that is not set later reads as 0.
    std::uint32_t Reserve(std::size_t n) {
        auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_.append(n, '\0');
        return at;
    }
    std::uint32_t Raw(const std::string& raw) {
        auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_ += raw;
        return at;
    }
    std::uint32_t Text(const std::string& text) { return Raw(text + '\0'); }
    void Set32(std::size_t at, std::uint32_t value) { Put32(bytes_, at, value); }
    void Set16(std::size_t at, std::uint16_t value) {
        bytes_[at] = static_cast<char>(value & 0xFF);
        bytes_[at + 1] = static_cast<char>(value >> 8);
    }
    std::string& Get() { return bytes_; }

private:
    std::string bytes_;
};

// Cuts or pads the text to exactly the given size. A text that fills the field has no terminator:
// in 25 bytes, 24 characters still leave one.
std::string Field(const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

}  // namespace

// Works from the highest byte down. The unsigned cast keeps a byte such as 0xFF from being
// sign-extended over the bytes already gathered, and at() throws for an offset outside the string.
std::uint32_t Get32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

void Put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string ShortFeatureBlock(const std::string& a, const std::string& b, const std::string& c) {
    return Field(a, 25) + Field(b, 25) + Field(c, 25);
}

std::string LongFeatureBlock(const std::string& a, const std::string& b, const std::string& c) {
    return Field(a, 49) + Field(b, 49) + Field(c, 49);
}

// A first byte of 0xFF marks this form. The texts end in zeros instead of filling fixed fields, so
// a text must not contain a zero byte itself.
std::string FfFeatureBlock(const std::string& a, const std::string& b, const std::string& c) {
    return std::string("\xFF") + a + '\0' + b + '\0' + c + '\0';
}

// A slot takes 46 bytes: flags at 0, a byte left zero, ten 16-bit atoms from 2, and two 12-byte
// names at 22 and 34. Atoms beyond ten and names beyond two are dropped, and unused places stay
// zero.
std::string SlotBlock(const std::array<FixtureSlot, 3>& slots) {
    std::string block;
    for (const FixtureSlot& slot : slots) {
        std::string one(46, '\0');
        one[0] = static_cast<char>(slot.flags);
        for (std::size_t i = 0; i < slot.atoms.size() && i < 10; ++i) {
            one[2 + 2 * i] = static_cast<char>(slot.atoms[i] & 0xFF);
            one[3 + 2 * i] = static_cast<char>(slot.atoms[i] >> 8);
        }
        for (std::size_t i = 0; i < slot.names.size() && i < 2; ++i)
            one.replace(22 + 12 * i, 12, Field(slot.names[i], 12));
        block += one;
    }
    return block;
}

std::string WriteFixtureDictionary(const FixtureDictionary& d, FixtureOffsets* offsetsOut) {
    const CompiledLayout& layout = CompiledLayoutOf(d.version);
    const bool v50 = d.version == CompiledFormatVersion::k50;
    Bytes out;
    FixtureOffsets offsets;
    // With the header in front no record starts at offset 0, so a zero word can mean that nothing
    // is there.
    out.Reserve(layout.headerSize);

    // Records first, so that every offset is known before the words are set.
    std::vector<std::uint32_t> finePOSArrays;
    for (const FixtureEntry& entry : d.entries) {
        offsets.entries.push_back(out.Reserve(8));
        finePOSArrays.push_back(out.Reserve(4 * entry.finePOSes.size()));
        offsets.finePOSes.emplace_back();
        for (std::size_t k = 0; k < entry.finePOSes.size(); ++k)
            offsets.finePOSes.back().push_back(out.Reserve(28));
    }
    std::vector<std::vector<std::uint32_t>> paraphraseArrays(d.entries.size());
    offsets.paraphrases.resize(d.entries.size());
    for (std::size_t e = 0; e < d.entries.size(); ++e) {
        for (const FixtureFinePOS& fp : d.entries[e].finePOSes) {
            paraphraseArrays[e].push_back(out.Reserve(4 * fp.paraphrases.size()));
            offsets.paraphrases[e].emplace_back();
            for (std::size_t p = 0; p < fp.paraphrases.size(); ++p)
                offsets.paraphrases[e].back().push_back(out.Reserve(28));
        }
    }

    for (std::size_t e = 0; e < d.entries.size(); ++e) {
        const FixtureEntry& entry = d.entries[e];
        const std::uint32_t count = static_cast<std::uint32_t>(entry.finePOSes.size());
        std::uint32_t word0 = out.Text(entry.headword), word1 = finePOSArrays[e];
        // Offsets keep the low 25 bits and the count goes into the upper 7. In 5.0 word 0 takes
        // the count divided by 128 and word 1 the remainder, so 300 gives 2 and 44.
        if (v50) {
            word0 |= (count / 128) << 25;
            word1 |= (count % 128) << 25;
        } else if (count > 127) {
            // In 4.0 bit 25 of word 0 stands for 127, so 200 is stored as that bit and 73 in word
            // 1.
            word0 |= 1u << 25;
            word1 |= (count - 127) << 25;
        } else {
            word1 |= count << 25;
        }
        out.Set32(offsets.entries[e], word0);
        out.Set32(offsets.entries[e] + 4, word1);

        for (std::size_t k = 0; k < entry.finePOSes.size(); ++k) {
            const FixtureFinePOS& fp = entry.finePOSes[k];
            const std::uint32_t at = offsets.finePOSes[e][k];
            out.Set32(finePOSArrays[e] + 4 * k, at);
            std::uint32_t w0 = offsets.entries[e] | static_cast<std::uint32_t>(fp.variant & 7) << 25;
            if (fp.markA0) w0 |= kFinePOSMarkA0;
            if (fp.markA1) w0 |= kFinePOSMarkA1;
            if (fp.markB1) w0 |= kFinePOSMarkB1;
            if (fp.markB0) w0 |= kFinePOSMarkB0;
            std::uint32_t w2 = out.Raw(fp.featureBlock);
            if (fp.cannotBegin) w2 |= kFinePOSCannotBegin;
            if (fp.cannotEnd) w2 |= kFinePOSCannotEnd;
            if (fp.cannotBeginAndEnd) w2 |= layout.cannotBeginAndEndFlag;
            std::uint32_t w3 = static_cast<std::uint32_t>(fp.pos) & 0x7FFF;
            // The weight passes through 16 unsigned bits so that a negative one does not spread
            // into the upper half: -1 becomes 0x0000FFFF.
            std::uint32_t words[7] = {w0, static_cast<std::uint16_t>(fp.weight), w2, w3, 0, 0, 0};
            // Word 4 has two uses: in a member it points to the leader, otherwise to the record's
            // own paraphrase array. A member gets no paraphrase count or domain counts, since
            // readers take those from the leader.
            if (fp.leader) {
                words[2] |= layout.memberFlag;
                words[4] = offsets.finePOSes.at(fp.leader->first).at(fp.leader->second);
            } else {
                // The count sits above the 15-bit code: code 10 with two paraphrases gives
                // 0x1000A.
                words[3] |= static_cast<std::uint32_t>(fp.paraphrases.size()) << 15;
                words[4] = paraphraseArrays[e][k];
                if (fp.domainCounts) {
                    words[2] |= layout.countsFlag;
                    // One byte holds the number of pairs, which limits a list to 255. Each pair
                    // then takes 6 bytes, 4 for the domain and 2 for its count.
                    std::string list(1, static_cast<char>(fp.domainCounts->size()));
                    for (auto [domain, n] : *fp.domainCounts) {
                        std::string item(6, '\0');
                        Put32(item, 0, domain);
                        item[4] = static_cast<char>(n & 0xFF);
                        item[5] = static_cast<char>(n >> 8);
                        list += item;
                    }
                    words[5] = out.Raw(list);
                }
            }
            for (int i = 0; i < 7; ++i) out.Set32(at + 4 * i, words[i]);

            for (std::size_t p = 0; p < fp.paraphrases.size(); ++p) {
                const FixtureParaphrase& pp = fp.paraphrases[p];
                const std::uint32_t pat = offsets.paraphrases[e][k][p];
                out.Set32(paraphraseArrays[e][k] + 4 * p, pat);
                std::uint32_t pw[7] = {pp.serial, at, out.Text(pp.target), 0, 0, 0, 0};
                // The weight takes bits 0 to 15, the target code 16 to 24, the code 25 and 26, and
                // the mark 27. For example 1234, 511, 3 and true give 0x0FFF04D2.
                pw[3] = static_cast<std::uint16_t>(pp.weight) |
                        (static_cast<std::uint32_t>(pp.targetPOS) & 0x1FF) << 16 |
                        (static_cast<std::uint32_t>(pp.code) & 3) << 25 | (pp.mark ? 1u << 27 : 0);
                // Only items that are present use up a word, so the flags set in word 2 are needed
                // to tell which offset is which.
                int word = 4;
                if (pp.slots) {
                    pw[2] |= kParaphraseHasSlots;
                    pw[word++] = out.Raw(*pp.slots);
                }
                if (pp.note) {
                    pw[2] |= kParaphraseHasNote;
                    pw[word++] = out.Text(*pp.note);
                }
                if (pp.domains) {
                    pw[2] |= kParaphraseHasDomains;
                    std::string set(layout.domainSetSize, '\0');
                    for (std::size_t i = 0; i < layout.domainSetSize / 4; ++i)
                        Put32(set, 4 * i, (*pp.domains)[i]);
                    pw[word++] = out.Raw(set);
                }
                for (int i = 0; i < 7; ++i) out.Set32(pat + 4 * i, pw[i]);
            }
        }
    }

    // Group chains: each leader, then its members in the order written.
    for (std::size_t e = 0; e < d.entries.size(); ++e) {
        for (std::size_t k = 0; k < d.entries[e].finePOSes.size(); ++k) {
            if (d.entries[e].finePOSes[k].leader) continue;
            std::uint32_t previous = offsets.finePOSes[e][k];
            for (std::size_t me = 0; me < d.entries.size(); ++me) {
                for (std::size_t mk = 0; mk < d.entries[me].finePOSes.size(); ++mk) {
                    const auto& leader = d.entries[me].finePOSes[mk].leader;
                    if (!leader || leader->first != static_cast<int>(e) ||
                        leader->second != static_cast<int>(k))
                        continue;
                    const std::uint32_t member = offsets.finePOSes[me][mk];
                    // The flags decide where the link goes: word 5 normally, but word 6 when word
                    // 5 holds the domain counts. A leader with counts thus links at byte 24 and
                    // its members at byte 20. The links must come after the loop that fills the
                    // records, which would overwrite them.
                    const std::uint32_t flags = Get32(out.Get(), previous + 8);
                    out.Set32(previous + 8, flags | layout.nextFlag);
                    out.Set32(previous + ((flags & layout.countsFlag) ? 24 : 20), member);
                    previous = member;
                }
            }
        }
    }

    offsets.entryList = out.Reserve(4 * (d.entries.size() + 1));
    for (std::size_t e = 0; e < d.entries.size(); ++e)
        out.Set32(offsets.entryList + 4 * e, offsets.entries[e]);
    offsets.keyTexts = out.Reserve(4 * d.keys.size());
    offsets.keyEntries = out.Reserve(4 * d.keys.size());
    // The two tables run in parallel, one giving the text of a key and the other its entry.
    // Nothing is sorted here; a test that looks keys up must list them in order.
    for (std::size_t i = 0; i < d.keys.size(); ++i) {
        out.Set32(offsets.keyTexts + 4 * i, out.Text(d.keys[i].first));
        out.Set32(offsets.keyEntries + 4 * i, offsets.entries.at(d.keys[i].second));
    }
    offsets.grammaticalForms = out.Reserve(4 * d.grammaticalForms.size());
    for (std::size_t i = 0; i < d.grammaticalForms.size(); ++i)
        out.Set32(offsets.grammaticalForms + 4 * i, out.Text(d.grammaticalForms[i]));
    // The table has eight groups of 8 bytes, each the offset of a list and its length. Without
    // idioms its offset stays 0 in the header.
    if (d.idioms) {
        offsets.idiomTable = out.Reserve(64);
        for (std::size_t g = 0; g < 8; ++g) {
            const auto& items = (*d.idioms)[g];
            const std::uint32_t list = out.Reserve(8 * items.size());
            out.Set32(offsets.idiomTable + 8 * g, list);
            out.Set32(offsets.idiomTable + 8 * g + 4, static_cast<std::uint32_t>(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                out.Set32(list + 8 * i, out.Text(items[i].first));
                out.Set32(list + 8 * i + 4, items[i].second);
            }
        }
    }

    std::string& bytes = out.Get();
    // Replaces 64 bytes by exactly 64, so that the offsets taken earlier stay right.
    bytes.replace(0, 64, Field(layout.formatText, 64));
    Put32(bytes, kHeaderStamp, layout.stamp);
    out.Set16(kHeaderDictionaryId, d.id);
    Put32(bytes, kHeaderEntryList, offsets.entryList);
    Put32(bytes, kHeaderEntryCount, static_cast<std::uint32_t>(d.entries.size()));
    Put32(bytes, kHeaderKeyEntries, offsets.keyEntries);
    Put32(bytes, kHeaderKeyCount, static_cast<std::uint32_t>(d.keys.size()));
    Put32(bytes, kHeaderIdiomTable, offsets.idiomTable);
    Put32(bytes, kHeaderKeyTexts, offsets.keyTexts);
    Put32(bytes, kHeaderGrammaticalForms, offsets.grammaticalForms);
    Put32(bytes, kHeaderGrammaticalFormCount, static_cast<std::uint32_t>(d.grammaticalForms.size()));
    for (std::size_t i = 0; i < layout.domainSetSize / 4; ++i)
        Put32(bytes, kHeaderDomains + 4 * i, d.domains[i]);
    if (offsetsOut) *offsetsOut = offsets;
    return bytes;
}

int OpenFixtureBytes(const std::string& bytes) {
    // The counter gives each file its own name, so that fixtures opened in one process do not
    // overwrite each other.
    static std::atomic<int> serial{0};
    const std::string path = TestHome() + "/fixture-" + std::to_string(serial++) + ".sdej";
    WriteTestFile(path, bytes);
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
    return descriptor;
}

Dictionary_EX OpenFixtureDictionary(const FixtureDictionary& dictionary) {
    return ReadCompiledDictionary(OpenFixtureBytes(WriteFixtureDictionary(dictionary)));
}

}  // namespace pennaro::testing
