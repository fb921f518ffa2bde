// Any bytes as a pre- or post-edit rule file: loaded, then applied to a fixed
// sentence and translation with the markers of the pre-edit producer.
// Loading must account for every complete line; an edit is reported exactly
// when the text came back, and no edit grows a text beyond its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTimeLimit.h"
#include "engine/common/PrePostTranslateEditor.h"

namespace {

using namespace pennaro;

constexpr std::u16string_view kSentence =
    u"The colour of Mr. Smith's colours, aab AB a\\b \u30FB\u3010cat\u30FB\u3011 cat-cat.";
constexpr std::u16string_view kTranslation = u"\u30B9\u30DF\u30B9\u6C0F\u306E\u8272 X XX A";
constexpr std::u16string_view kUntouched = u"\uFFFF";

void CheckFound(std::u16string_view text, const std::u16string& pattern, bool exactCase,
                bool wholeWord) {
    std::ptrdiff_t at = PPEDFindText(text, pattern, exactCase, wholeWord, 0);
    while (at != -1) {
        if (at < 0 || static_cast<std::size_t>(at) + pattern.size() > text.size()) std::abort();
        if (exactCase && text.substr(static_cast<std::size_t>(at), pattern.size()) != pattern) {
            std::abort();
        }
        const std::ptrdiff_t next = PPEDFindText(text, pattern, exactCase, wholeWord, at + 1);
        if (next != -1 && next <= at) std::abort();
        at = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PrePostTranslateEditor editor;
    RuleLoadCounts counts;
    const int rules = editor.LoadFromBytes(bytes, &counts);
    const auto lines = static_cast<int>(SplitRuleFileLines(bytes).size());
    if (rules != counts.loaded || counts.loaded + counts.skipped + counts.rejected != lines) {
        std::abort();
    }
    editor.SetMarkers(PrePostTranslateEditor::kOpenMarker, PrePostTranslateEditor::kCloseMarker);

    std::u16string edited(kUntouched);
    if (editor.ApplyPreEditRules(kSentence, edited)) {
        if (edited.size() > PrePostTranslateEditor::EditLimit(kSentence.size())) std::abort();
    } else if (edited != kUntouched) {
        std::abort();
    }
    edited = kUntouched;
    if (editor.ApplyPostEditRules(kSentence, kTranslation, edited)) {
        if (edited.size() > PrePostTranslateEditor::EditLimit(kTranslation.size())) std::abort();
    } else if (edited != kUntouched) {
        std::abort();
    }
    for (const auto& rule : editor.Rules()) {
        CheckFound(kSentence, rule->firstPattern, rule->firstExactCase, rule->firstWholeWord);
        CheckFound(kTranslation, rule->secondPattern, rule->secondExactCase, rule->secondWholeWord);
    }
    return 0;
}
