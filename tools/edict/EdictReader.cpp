#include "tools/edict/EdictReader.h"

#include <optional>

#include "platform/text/CodePage.h"

namespace pennaro {

namespace {

// The code page 932 form of a UTF-8 text, or false when some character has
// none (the conversion would have replaced it).
bool ToCp932(std::string_view utf8, std::string& out) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    if (!wide) return false;
    auto narrow = EncodeCodePage(*wide, kCodePageShiftJis);
    if (!narrow) return false;
    auto back = DecodeCodePage(*narrow, kCodePageShiftJis);
    if (!back || *back != *wide) return false;
    out = std::move(*narrow);
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsSenseNumber(std::string_view tag) {
    if (tag.empty()) return false;
    for (char c : tag)
        if (c < '0' || c > '9') return false;
    return true;
}

// EDICT's part-of-speech tags; other parenthesised tags are usage notes.
bool IsPartOfSpeechTag(std::string_view t) {
    static constexpr std::string_view kPrefixes[] = {
        "v1",  "v2",  "v4", "v5",  "vs",   "vz",  "vk",  "vn",  "vr",   "adj", "adv", "n",
        "aux", "int", "pn", "prt", "conj", "exp", "ctr", "cop", "pref", "suf", "num", "unc"};
    if (t == "vt" || t == "vi") return true;
    for (auto p : kPrefixes) {
        if (t.size() < p.size() || t.substr(0, p.size()) != p) continue;
        if (t.size() == p.size() || t[p.size()] == '-' || (p[0] == 'v' && p.size() == 2))
            return true;
    }
    return false;
}

// Splits the leading "(a,b) (c) " groups off a gloss field.
std::vector<std::string_view> LeadingTagGroups(std::string_view& field) {
    std::vector<std::string_view> groups;
    for (;;) {
        field = Trim(field);
        if (field.empty() || field.front() != '(') break;
        auto close = field.find(')');
        if (close == std::string_view::npos) break;
        std::string_view inner = field.substr(1, close - 1);
        // A group is a tag group only when every item looks like a tag.
        bool tags = !inner.empty();
        for (char c : inner)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == ',' || c == ':')) {
                tags = false;
                break;
            }
        if (!tags) break;
        groups.push_back(inner);
        field.remove_prefix(close + 1);
    }
    return groups;
}

}  // namespace

bool ParseEdictLine(std::string_view line, std::string& headword, std::string& reading,
                    EdictEntry& entry) {
    line = Trim(line);
    auto slash = line.find(" /");
    if (slash == std::string_view::npos) return false;
    std::string_view japanese = Trim(line.substr(0, slash));
    std::string_view rest = line.substr(slash + 2);
    auto bracket = japanese.find(" [");
    if (bracket != std::string_view::npos && japanese.back() == ']') {
        headword = std::string(Trim(japanese.substr(0, bracket)));
        reading = std::string(japanese.substr(bracket + 2, japanese.size() - bracket - 3));
    } else {
        headword = std::string(japanese);
        reading.clear();
    }
    if (headword.empty()) return false;

    entry.senses.clear();
    entry.common = false;
    std::vector<std::string> carriedPos;
    std::size_t start = 0;
    while (start < rest.size()) {
        auto end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view field = rest.substr(start, end - start);
        start = end + 1;
        if (Trim(field).empty()) continue;
        if (Trim(field) == "(P)") {
            entry.common = true;
            continue;
        }
        std::vector<std::string> pos, notes;
        bool numbered = false, usuallyKana = false;
        for (std::string_view group : LeadingTagGroups(field)) {
            if (IsSenseNumber(group)) {
                numbered = true;
                continue;
            }
            std::size_t s = 0;
            while (s <= group.size()) {
                auto comma = group.find(',', s);
                if (comma == std::string_view::npos) comma = group.size();
                std::string_view tag = group.substr(s, comma - s);
                if (tag == "uk")
                    usuallyKana = true;
                else if (IsPartOfSpeechTag(tag))
                    pos.emplace_back(tag);
                else if (!tag.empty())
                    notes.emplace_back(tag);
                s = comma + 1;
            }
        }
        std::string_view gloss = Trim(field);
        // A new sense begins at a sense number, or at the first field.
        if (numbered || entry.senses.empty()) {
            EdictSense sense;
            sense.partsOfSpeech = pos.empty() ? carriedPos : pos;
            entry.senses.push_back(std::move(sense));
        } else if (!pos.empty()) {
            entry.senses.back().partsOfSpeech = pos;
        }
        if (!pos.empty()) carriedPos = pos;
        if (usuallyKana) entry.senses.back().usuallyKana = true;
        for (auto& note : notes) entry.senses.back().notes.push_back(std::move(note));
        if (!gloss.empty()) entry.senses.back().glosses.emplace_back(gloss);
    }
    while (!entry.senses.empty() && entry.senses.back().glosses.empty()) entry.senses.pop_back();
    // Notes on the written form (irregular or out-dated kanji or kana) are
    // given once, with the first sense, but hold for every sense.
    if (!entry.senses.empty()) {
        std::vector<std::string> formNotes;
        for (const auto& note : entry.senses.front().notes)
            if (note == "iK" || note == "ik" || note == "oK" || note == "ok" || note == "io" ||
                note == "ateji" || note == "gikun" || note == "rK")
                formNotes.push_back(note);
        for (std::size_t i = 1; i < entry.senses.size(); ++i)
            entry.senses[i].notes.insert(entry.senses[i].notes.end(), formNotes.begin(),
                                         formNotes.end());
    }
    return !entry.senses.empty();
}

EdictReadResult ReadEdict(std::istream& in) {
    EdictReadResult result;
    std::string bytes;
    char chunk[1 << 16];
    while (bytes.size() <= kMaxEdictFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxEdictFileBytes) {
        result.error = "the file is larger than " + std::to_string(kMaxEdictFileBytes >> 20) +
                       " MB, not an EDICT file";
        return result;
    }
    if (in.bad()) {
        result.error = "the file could not be read";
        return result;
    }
    std::string_view text = bytes;
    std::size_t pos = 0;
    std::string headword, reading;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++result.lines;
        if (raw.empty() || raw == "\r") continue;
        if (raw.size() > kMaxEdictLineBytes) {
            ++result.malformed;
            continue;
        }
        // Decoding replaces invalid bytes rather than failing: a line is
        // EUC-JP when it comes back unchanged.
        auto wide = DecodeCodePage(raw, kCodePageEucJp);
        auto back = wide ? EncodeCodePage(*wide, kCodePageEucJp) : std::nullopt;
        auto utf8 = back && *back == raw ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
        if (!utf8) {
            ++result.undecodable;
            continue;
        }
        std::string_view line = *utf8;
        if (result.lines == 1 && line.find("EDICT") != std::string_view::npos)
            continue;  // the header line
        if (Trim(line).empty()) continue;
        EdictEntry entry;
        entry.line = result.lines;
        if (!ParseEdictLine(line, headword, reading, entry)) {
            ++result.malformed;
            continue;
        }
        if (!ToCp932(headword, entry.headword) ||
            (!reading.empty() && !ToCp932(reading, entry.reading))) {
            ++result.notCp932;
            continue;
        }
        result.entries.push_back(std::move(entry));
    }
    return result;
}

}  // namespace pennaro
