#include "engine/common/PrePostTranslateEditor.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr const char* kLoaderName = "PPED_LoadEntries";

bool IsWordCharacter(char16_t c) { return IsWideAlpha(c) || IsWideDigit(c); }

bool SameAt(std::u16string_view text, std::size_t at, std::u16string_view pattern, bool exactCase) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t a = text[at + i];
        const char16_t b = pattern[i];
        if (exactCase ? a != b : ToWideLower(a) != ToWideLower(b)) return false;
    }
    return true;
}

bool EndsWithAt(std::u16string_view text, std::size_t end, std::u16string_view marker) {
    return end >= marker.size() && text.substr(end - marker.size(), marker.size()) == marker;
}

bool StartsWithAt(std::u16string_view text, std::size_t start, std::u16string_view marker) {
    return text.substr(start).substr(0, marker.size()) == marker;
}

}  // namespace

bool ReadUSEFParam(std::u16string_view line, PPEDRule& rule) {
    RuleFieldReader fields(line);
    const std::optional<std::int32_t> number = fields.Integer();
    if (!number) return false;
    rule.number = *number;
    const std::optional<bool> enabled = fields.Flag();
    if (!enabled) return false;
    rule.enabled = *enabled;
    rule.firstPattern = fields.String();
    rule.firstExactCase = fields.Flag().value_or(true);
    rule.firstWholeWord = fields.Flag().value_or(false);
    rule.secondPattern = fields.String();
    rule.secondExactCase = fields.Flag().value_or(true);
    rule.secondWholeWord = fields.Flag().value_or(false);
    const std::optional<std::int32_t> editType = fields.Integer();
    if (!editType) return false;
    rule.editType = *editType;
    rule.replacement = fields.String();
    return true;
}

std::ptrdiff_t PPEDFindText(std::u16string_view text, std::u16string_view pattern, bool exactCase,
                            bool wholeWord, std::ptrdiff_t start) {
    if (pattern.empty() || start < 0 || pattern.size() > text.size()) return -1;
    const std::size_t last = text.size() - pattern.size();
    for (auto at = static_cast<std::size_t>(start); at <= last; ++at) {
        if (!SameAt(text, at, pattern, exactCase)) continue;
        if (wholeWord) {
            const std::size_t end = at + pattern.size();
            if (at > 0 && IsWordCharacter(text[at - 1])) continue;
            if (end < text.size() && IsWordCharacter(text[end])) continue;
        }
        return static_cast<std::ptrdiff_t>(at);
    }
    return -1;
}

int PrePostTranslateEditor::PPED_LoadEntries(const std::string& path, RuleLoadCounts* counts) {
    Clear();
    return LoadRuleFile(path, kLoaderName, trace_, counts,
                        [&](std::string_view bytes) { return LoadFromBytes(bytes, counts); });
}

int PrePostTranslateEditor::LoadFromBytes(std::string_view bytes, RuleLoadCounts* counts) {
    Clear();
    const RuleLoadCounts done = LoadRuleLines(
        bytes, kLoaderName, "PPED_InsertEntry",
        [this](std::u16string_view line) {
            auto rule = std::make_unique<PPEDRule>();
            if (!ReadUSEFParam(line, *rule)) return RuleLineOutcome::Rejected;
            Insert(std::move(rule));
            return RuleLineOutcome::Inserted;
        },
        trace_);
    if (counts) *counts = done;
    return static_cast<int>(Count());
}

bool PrePostTranslateEditor::OverlapsMarker(std::u16string_view text, std::size_t start,
                                            std::size_t length) const {
    for (const std::u16string& marker : {openMarker_, closeMarker_}) {
        if (marker.empty() || marker.size() > text.size()) continue;
        // Occurrences of the marker that share a character with the span.
        const std::size_t from = start + 1 >= marker.size() ? start + 1 - marker.size() : 0;
        const std::size_t to = std::min(start + length, text.size() - marker.size() + 1);
        for (std::size_t at = from; at < to; ++at) {
            if (text.substr(at, marker.size()) == marker) return true;
        }
    }
    return false;
}

bool PrePostTranslateEditor::ApplyPreEditRules(std::u16string_view sentence,
                                               std::u16string& edited) const {
    std::u16string t(sentence);
    const std::size_t limit = EditLimit(sentence.size());
    bool matched = false;
    for (const auto& owned : Rules()) {
        const PPEDRule& rule = *owned;
        if (!rule.enabled || rule.firstPattern.empty()) continue;
        const bool marks = rule.editType == kPPEDMark || rule.editType == kPPEDReplaceAndMark;
        if (!marks && rule.editType != kPPEDReplace && rule.editType != kPPEDDelete) continue;
        std::ptrdiff_t a =
            PPEDFindText(t, rule.firstPattern, rule.firstExactCase, rule.firstWholeWord, 0);
        while (a != -1) {
            auto start = static_cast<std::size_t>(a);
            std::size_t length = rule.firstPattern.size();
            if (!rule.secondPattern.empty()) {
                a = PPEDFindText(t, rule.secondPattern, rule.secondExactCase, rule.secondWholeWord,
                                 a);
                if (a == -1) break;
                start = static_cast<std::size_t>(a);
                length = rule.secondPattern.size();
            }
            if (marks && OverlapsMarker(t, start, length)) {
                // Part of a marker already in the text, not the user's words.
                a = PPEDFindText(t, rule.firstPattern, rule.firstExactCase, rule.firstWholeWord,
                                 static_cast<std::ptrdiff_t>(start + 1));
                continue;
            }
            const std::u16string_view put =
                rule.editType == kPPEDMark ? std::u16string_view(t).substr(start, length)
                : rule.editType == kPPEDDelete ? std::u16string_view()
                                               : std::u16string_view(rule.replacement);
            if (t.size() - length + put.size() + (marks ? openMarker_.size() + closeMarker_.size() : 0) >
                limit) {
                break;
            }
            std::size_t at = start;
            if (marks && !EndsWithAt(t, at, openMarker_)) {
                t.insert(at, openMarker_);
                at += openMarker_.size();
            }
            if (rule.editType == kPPEDMark) {
                at += length;
            } else {
                const std::u16string replacement(put);
                t.replace(at, length, replacement);
                at += replacement.size();
            }
            if (marks && !StartsWithAt(t, at, closeMarker_)) {
                t.insert(at, closeMarker_);
                at += closeMarker_.size();
            }
            matched = true;
            a = PPEDFindText(t, rule.firstPattern, rule.firstExactCase, rule.firstWholeWord,
                             static_cast<std::ptrdiff_t>(at));
        }
    }
    if (matched) edited = std::move(t);
    return matched;
}

bool PrePostTranslateEditor::ApplyPostEditRules(std::u16string_view source,
                                                std::u16string_view translation,
                                                std::u16string& edited) const {
    std::u16string t(translation);
    const std::size_t limit = EditLimit(translation.size());
    bool matched = false;
    for (const auto& owned : Rules()) {
        const PPEDRule& rule = *owned;
        if (!rule.enabled || rule.secondPattern.empty()) continue;
        if (rule.editType != kPPEDReplace && rule.editType != kPPEDDelete) continue;
        std::ptrdiff_t a =
            PPEDFindText(t, rule.secondPattern, rule.secondExactCase, rule.secondWholeWord, 0);
        std::ptrdiff_t s = 0;
        while (a != -1) {
            if (!rule.firstPattern.empty()) {
                s = PPEDFindText(source, rule.firstPattern, rule.firstExactCase,
                                 rule.firstWholeWord, s);
                if (s == -1) break;
            }
            const auto start = static_cast<std::size_t>(a);
            const std::size_t length = rule.secondPattern.size();
            std::size_t at = start;
            if (rule.editType == kPPEDReplace) {
                if (t.size() - length + rule.replacement.size() > limit) break;
                t.replace(start, length, rule.replacement);
                at += rule.replacement.size();
            } else {
                t.erase(start, length);
            }
            s += static_cast<std::ptrdiff_t>(rule.firstPattern.size());
            matched = true;
            a = PPEDFindText(t, rule.secondPattern, rule.secondExactCase, rule.secondWholeWord,
                             static_cast<std::ptrdiff_t>(at));
        }
    }
    if (matched) edited = std::move(t);
    return matched;
}

}  // namespace pennaro
