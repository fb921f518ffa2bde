#include "engine/ej/entry/KeptRuns.h"

#include <algorithm>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

bool IsJapanese(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) ||  // symbols and punctuation, kana
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs
           (c >= 0x4E00 && c <= 0x9FFF) ||  //
           (c >= 0xF900 && c <= 0xFAFF) ||  //
           (c >= 0xFF61 && c <= 0xFF9F);    // half-width katakana
}

// A character the code page can hold, itself or folded by its best-fit
// table (an accented letter as its base letter, a dash as "-"); what it
// cannot hold at all becomes "?".
bool HasCp932Form(char16_t c) {
    if (c < 0x80) return true;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    const std::optional<std::string> narrow = EncodeCodePage(std::u16string(1, c), kCodePageShiftJis);
    return narrow && *narrow != "?";
}

bool IsEnglishLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A prefix for placeholders that the line does not hold, so that only the
// placeholders made here are replaced again.
std::u16string PlaceholderPrefix(const std::u16string& line) {
    for (const char16_t* prefix : {u"Zq", u"Qz", u"Zx", u"Xz", u"Qj", u"Jq"})
        if (line.find(prefix) == std::u16string::npos) return prefix;
    for (int n = 0;; ++n) {
        std::u16string prefix = u"Zq";
        for (int k = 0; k <= n; ++k) prefix += u'j';
        if (line.find(prefix) == std::u16string::npos) return prefix;
    }
}

// Replaces `length` characters at `at` by `with`, moving the records on the
// chosen side: records after the place shift, a record holding it grows or
// shrinks.
void Replace(std::u16string& text, std::size_t at, std::size_t length, const std::u16string& with,
             std::vector<AlignmentRecord>& alignment, bool target) {
    text.replace(at, length, with);
    const long delta = static_cast<long>(with.size()) - static_cast<long>(length);
    if (delta == 0) return;
    for (AlignmentRecord& r : alignment) {
        std::uint16_t& start = target ? r.targetStart : r.sourceStart;
        std::uint16_t& size = target ? r.targetLength : r.sourceLength;
        if (start >= at + length) {
            start = static_cast<std::uint16_t>(start + delta);
        } else if (start <= at && at + length <= start + size) {
            size = static_cast<std::uint16_t>(size + delta);
        }
    }
}

std::u16string Folded(const std::u16string& text) {
    const std::optional<std::string> narrow = EncodeCodePage(text, kCodePageShiftJis);
    if (!narrow) return text;
    return DecodeCodePage(*narrow, kCodePageShiftJis).value_or(text);
}

}  // namespace

bool IsKeptCharacter(char16_t c) { return IsJapanese(c) || !HasCp932Form(c); }

KeptLine KeepRuns(const std::u16string& line, const std::function<bool(const std::u16string&)>& known) {
    KeptLine kept;
    const std::u16string prefix = PlaceholderPrefix(line);
    bool english = false;
    for (std::size_t i = 0; i < line.size();) {
        if (!IsKeptCharacter(line[i])) {
            english = english || IsEnglishLetterOrDigit(line[i]);
            kept.text += line[i++];
            continue;
        }
        std::size_t end = i;
        for (;;) {
            while (end < line.size() && IsKeptCharacter(line[end])) ++end;
            // Text of other scripts split only by blanks ('Жук ☺') is one
            // run: two placeholders side by side read as a name that can
            // come out as nothing.
            std::size_t next = end;
            while (next < line.size() && line[next] == u' ') ++next;
            if (next == end || next == line.size() || HasCp932Form(line[next]) || HasCp932Form(line[end - 1]))
                break;
            end = next;
        }
        KeptRun run;
        run.text = line.substr(i, end - i);
        if (known && std::all_of(run.text.begin(), run.text.end(), HasCp932Form) && known(run.text)) {
            kept.text += run.text;
            english = true;  // a word the engine translates
            i = end;
            continue;
        }
        // Letters around a digit: an identifier the lookup keeps as itself.
        const std::string number = std::to_string(kept.runs.size() + 1);
        run.placeholder = prefix + std::u16string(number.begin(), number.end()) + u"x";
        // A placeholder is a word of its own even where the run touched one.
        if (!kept.text.empty() && IsEnglishLetterOrDigit(kept.text.back())) kept.text += u' ';
        run.lineStart = i;
        run.lineEnd = end;
        run.textStart = kept.text.size();
        kept.text += run.placeholder;
        if (end < line.size() && IsEnglishLetterOrDigit(line[end])) kept.text += u' ';
        run.textEnd = kept.text.size();
        kept.runs.push_back(std::move(run));
        i = end;
    }
    kept.nothingToTranslate = !kept.runs.empty() && !english;
    return kept;
}

std::size_t KeptOffsetOf(const KeptLine& kept, std::size_t lineOffset) {
    std::size_t lineAt = 0, textAt = 0;
    for (const KeptRun& run : kept.runs) {
        if (lineOffset < run.lineStart) break;
        if (lineOffset == run.lineStart) return run.textStart;
        if (lineOffset <= run.lineEnd) return run.textEnd;
        lineAt = run.lineEnd;
        textAt = run.textEnd;
    }
    return std::min(textAt + (lineOffset - lineAt), kept.text.size());
}

void RestoreRuns(std::u16string& text, const std::vector<KeptRun>& runs,
                 std::vector<AlignmentRecord>& alignment, bool target) {
    // The last placeholder first, so that "Zq1x" is never found inside "Zq11x".
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        for (std::size_t at = text.find(run->placeholder); at != std::u16string::npos;
             at = text.find(run->placeholder, at + run->text.size()))
            Replace(text, at, run->placeholder.size(), run->text, alignment, target);
    }
}

void RestoreFoldedWords(std::u16string& text, const std::u16string& source,
                        std::vector<AlignmentRecord>& alignment) {
    // From the end of the text, so that earlier offsets stay right.
    std::vector<std::size_t> order(alignment.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return alignment[a].targetStart > alignment[b].targetStart; });
    for (std::size_t i : order) {
        const AlignmentRecord r = alignment[i];
        if (r.sourceStart + r.sourceLength > source.size() || r.targetStart + r.targetLength > text.size())
            continue;
        const std::u16string word = source.substr(r.sourceStart, r.sourceLength);
        const bool folds = std::any_of(word.begin(), word.end(), [](char16_t c) { return c >= 0x80; });
        if (!folds) continue;
        const std::u16string folded = Folded(word);
        if (folded == word) continue;
        // The word as it came out, with or without the braces of a literal group.
        const std::u16string out = text.substr(r.targetStart, r.targetLength);
        const std::size_t at = out.find(folded);
        if (at == std::u16string::npos) continue;
        Replace(text, r.targetStart + at, folded.size(), word, alignment, true);
    }
}

}  // namespace pennaro
