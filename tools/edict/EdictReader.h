#pragma once
// Reader of the EDICT Japanese-English dictionary file (EUC-JP, one line per
// written form and reading). Japanese text comes back in code page 932; a
// line whose Japanese cannot be written in code page 932 is dropped and
// counted. Each line is decoded on its own, so a damaged line costs only
// itself; a file too large to be an EDICT file is refused as a whole.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct EdictSense {
    std::vector<std::string> partsOfSpeech;  // EDICT's tags (v5k, vt, n, adj-i ...)
    std::vector<std::string> glosses;        // English, as written
    bool usuallyKana = false;                // (uk): the word is usually written in kana
    std::vector<std::string> notes;  // other tags: register, field, dialect (hon, arch, sl ...)
};

struct EdictEntry {
    std::size_t line = 0;  // 1-based line of the file
    std::string headword;  // code page 932
    std::string reading;   // code page 932; empty when the headword is kana
    std::vector<EdictSense> senses;
    bool common = false;  // (P)
};

struct EdictReadResult {
    std::vector<EdictEntry> entries;
    std::size_t lines = 0;
    std::size_t notCp932 = 0;   // dropped: Japanese outside code page 932
    std::size_t malformed = 0;  // dropped: no gloss field, or longer than kMaxEdictLineBytes
    std::size_t undecodable = 0;  // dropped: not EUC-JP
    std::string error;            // non-empty: the file was not read (nothing in entries)
};

inline constexpr std::size_t kMaxEdictFileBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxEdictLineBytes = 64 * 1024;

// Parses one line already in UTF-8 (without its line end). False for a line
// that is not an entry (the header line, a line without glosses).
bool ParseEdictLine(std::string_view utf8Line, std::string& headword, std::string& reading,
                    EdictEntry& entry);

// Reads a whole EDICT file in EUC-JP; reads at most kMaxEdictFileBytes + 1
// bytes of the stream.
EdictReadResult ReadEdict(std::istream& in);

// The parts of speech EDICT marks verbs' transitivity with.
inline bool IsTransitivityTag(std::string_view tag) {
    return tag == "vt" || tag == "vi";
}

}  // namespace pennaro
