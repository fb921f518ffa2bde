#pragma once
// The user's pre-edit rules (".PREEJ": rewrite each English sentence before
// it is translated) and post-edit rules (".PSTEJ": rewrite each Japanese
// translation afterwards). Both files share one line format; an editor holds
// the rules of one file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/common/RuleFileText.h"

namespace pennaro {

// One line of a pre- or post-edit rule file, fields in file order.
// `number` is kept for the user but takes no part in editing.
struct PPEDRule {
    std::int32_t number = -1;
    bool enabled = false;
    std::u16string firstPattern;
    bool firstExactCase = true;
    bool firstWholeWord = false;
    std::u16string secondPattern;
    bool secondExactCase = true;
    bool secondWholeWord = false;
    std::int32_t editType = 0;
    std::u16string replacement;
};

// Edit types of a rule. Any other type leaves the text alone.
enum PPEDEditType : std::int32_t {
    kPPEDReplace = 0,
    kPPEDDelete = 1,
    kPPEDMark = 2,
    kPPEDReplaceAndMark = 3,
};

// Reads the fields of one trimmed line; false when number, enabled or
// editType is missing or bad. A bad optional field takes its default.
bool ReadUSEFParam(std::u16string_view line, PPEDRule& rule);

// The index of the first occurrence of pattern in text at or after start,
// or -1. Without exact case both sides are lower-cased; with whole word the
// occurrence must neither follow nor precede a letter or digit. An empty
// pattern is never found.
std::ptrdiff_t PPEDFindText(std::u16string_view text, std::u16string_view pattern, bool exactCase,
                            bool wholeWord, std::ptrdiff_t start);

class PrePostTranslateEditor : public OwnedRuleList<PPEDRule> {
public:
    PrePostTranslateEditor() = default;
    virtual ~PrePostTranslateEditor() = default;
    PrePostTranslateEditor(PrePostTranslateEditor&&) = default;
    PrePostTranslateEditor& operator=(PrePostTranslateEditor&&) = default;

    // The markers the pre-edit producer puts around marked spans.
    static constexpr char16_t kOpenMarker[] = u"\u30FB\u3010";
    static constexpr char16_t kCloseMarker[] = u"\u30FB\u3011";

    // Replaces the rules by those of the file. The number of rules held, or
    // -1 (and no rules) when the file cannot be read.
    int PPED_LoadEntries(const std::string& path, RuleLoadCounts* counts = nullptr);
    // The same over a file's bytes.
    int LoadFromBytes(std::string_view bytes, RuleLoadCounts* counts = nullptr);

    void SetTrace(RuleTrace trace) { trace_ = std::move(trace); }
    void SetMarkers(std::u16string_view openMarker, std::u16string_view closeMarker) {
        openMarker_ = openMarker;
        closeMarker_ = closeMarker;
    }

    // True and the edited sentence in `edited` when a rule matched; false
    // (edited untouched) otherwise. Marking (types 2 and 3) never puts a
    // second pair of markers around a span that has them, and never marks
    // an occurrence that overlaps a marker.
    bool ApplyPreEditRules(std::u16string_view sentence, std::u16string& edited) const;

    // True and the edited translation in `edited` when a rule matched. With
    // a first pattern, the k-th occurrence of the second pattern in the
    // translation is edited only when the source holds k occurrences of the
    // first, found one after the other.
    bool ApplyPostEditRules(std::u16string_view source, std::u16string_view translation,
                            std::u16string& edited) const;

    // The longest text editing may make of a text of `length` characters: an
    // edit that would go beyond it ends its rule there.
    static std::size_t EditLimit(std::size_t length) { return 16 * length + 4096; }

private:
    bool OverlapsMarker(std::u16string_view text, std::size_t start, std::size_t length) const;

    RuleTrace trace_;
    std::u16string openMarker_;
    std::u16string closeMarker_;
};

}  // namespace pennaro
