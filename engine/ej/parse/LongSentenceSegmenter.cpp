/*
 * Cuts a long sentence into shorter word ranges at places where split patterns match, and marks
 * ranges in the chart as islands. Run first collects the bracketed regions, because the later
 * search refuses cuts through them and some patterns depend on whether a dash pair was found.
 * SplitSegment then asks FindSplit for one cut at a time, marks the words before it and searches
 * both sides further. Ranges handed between these methods exclude their end, while MarkIsland
 * takes its last word as included.
 */
#include "engine/ej/parse/LongSentenceSegmenter.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/ej/data/EnglishWords.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/LookupKey.h"
#include "engine/ej/parse/ChartParser.h"

namespace pennaro {
namespace {

enum class Bracket { None, Round, Square, Curly, Quote, Dash };

// Parts of speech of a noun for "NN"; 22 counts only for a capitalised word.
constexpr int kNounCodes[] = {8, 33};
constexpr int kProperNounCode = 22;
// Cell flags that keep an island from crossing a cell.
constexpr std::uint16_t kBlocksCrossingIsland = ChartCell::kIsland | ChartCell::kReducedToVariantFour;

// The same dash token opens and closes, so dashOpen decides which it is: with no dash open it
// opens, otherwise Closing claims it.
Bracket Opening(std::string_view text, bool dashOpen) {
    if (text == "(") return Bracket::Round;
    if (text == "[") return Bracket::Square;
    if (text == "{") return Bracket::Curly;
    if (text == "zxjOPENQ") return Bracket::Quote;
    if (text == "zxjDASH" && !dashOpen) return Bracket::Dash;
    return Bracket::None;
}

Bracket Closing(std::string_view text, bool dashOpen) {
    if (text == ")") return Bracket::Round;
    if (text == "]") return Bracket::Square;
    if (text == "}") return Bracket::Curly;
    if (text == "zxjCLOSEQ") return Bracket::Quote;
    if (text == "zxjDASH" && dashOpen) return Bracket::Dash;
    return Bracket::None;
}

// The casts matter because tolower is undefined for negative char values, which bytes above 0x7F
// can be.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && (c & 0x80) == 0; }

// Rows that are empty or end in a period are passed over, so a word has to equal a name written
// without one.
template <typename Rows>
bool IsFullName(std::string_view text, const Rows& rows) {
    for (const auto& row : rows) {
        const std::string_view name = row.mixedCase;
        if (!name.empty() && name.back() != '.' && EqualsIgnoringCase(text, name)) return true;
    }
    return false;
}

}  // namespace

LongSentenceSegmenter::LongSentenceSegmenter(SentenceAnalysis& sentence, const SplitPatternTable& patterns)
    : sentence_(sentence), patterns_(patterns) {}

// Refuses a range outside the sentence, a cell that is kept whole, and a range crossed by a
// blocking cell. An island marked earlier is such a blocker, so the order of the calls decides
// which of two crossing islands stands.
bool LongSentenceSegmenter::MarkIsland(int first, int last) {
    if (first < 0 || first > last || last >= count_) return false;
    Chart& chart = sentence_.chart;
    ChartCell& cell = chart.Cell(std::size_t(first), std::size_t(last));
    if (cell.flags & kKeptWhole) return false;
    const int blocked = LexicalLookup::VisitChartCells(chart, cell, false, true, false, false,
                                                       [](ChartCell& crossing, void*) {
                                                           return (crossing.flags & kBlocksCrossingIsland) ? 1 : 0;
                                                       },
                                                       nullptr);
    if (blocked) return false;
    cell.flags |= ChartCell::kIsland;
    islands_.emplace_back(first, last);
    return true;
}

void LongSentenceSegmenter::Run() {
    // The smaller of the two counts, so that a word index is valid for both the chart and the
    // token list.
    count_ = int(std::min(sentence_.chart.TokenCount(), sentence_.tokens.size()));
    if (count_ < kLongSentenceTokens) return;
    last_ = count_ - 1;
    const std::string& lastText = Text(last_);
    if (lastText.empty() || (!IsAsciiAlnum(lastText[0]) && Closing(lastText, false) == Bracket::None)) last_ = count_ - 2;
    FindRegions();
    SplitSegment(0, last_, false);
    // SplitSegment marks only what lies before a cut, so the piece after the final cut is marked
    // here. A piece starting at word 0 has nothing cut off before it and gets no island.
    if (lastSplit_ && lastSplit_->second == last_ && lastSplit_->first > 0) MarkIsland(lastSplit_->first, last_ - 1);
}

// Pairs brackets with a stack. Openers beyond the limit are ignored, and a region is recorded even
// when its island is refused, so it still holds off cuts.
void LongSentenceSegmenter::FindRegions() {
    struct Open {
        int at;
        Bracket kind;
    };
    std::vector<Open> open;
    bool dashOpen = false;
    for (int i = 0; i < last_; ++i) {
        const std::string& text = Text(i);
        if (const Bracket kind = Opening(text, dashOpen); kind != Bracket::None) {
            if (open.size() >= kMaxOpenBrackets) continue;
            open.push_back({i, kind});
            if (kind == Bracket::Dash) dashOpen = true;
            continue;
        }
        const Bracket kind = Closing(text, dashOpen);
        // A closer pairs only with the innermost opener. In "( [ )" the round closer meets the
        // square opener, is ignored, and both openers stay on the stack.
        if (kind == Bracket::None || open.empty() || open.back().kind != kind) continue;
        const int start = open.back().at;
        open.pop_back();
        if (kind == Bracket::Dash) {
            dashOpen = false;
            dashPair_ = true;
        }
        int end = i;
        // With this token right before the closing quote, the region ends there, which keeps the
        // token out of the island.
        if (text == "zxjCLOSEQ" && i > 0 && Text(i - 1) == kPeriodOrZeroText) end = i - 1;
        // At least two words must lie inside. Brackets at 4 and 7 give the island 5 to 6 and the
        // region from 4 up to but not including 8.
        if (end - start > 2) {
            MarkIsland(start + 1, end - 1);
            regions_.emplace_back(start, end + 1);
        }
    }
}

// True when the range starts strictly inside a region, or takes in a region's start but stops
// before its end. For the region 4 to 8, the range 0 to 6 cuts it, while 0 to 4 and 4 to 8 do not.
bool LongSentenceSegmenter::CutsRegion(int start, int end) const {
    for (const auto& [regionStart, regionEnd] : regions_) {
        if (regionStart < start && start < regionEnd) return true;
        if (start <= regionStart && regionStart < end && end < regionEnd) return true;
    }
    return false;
}

// One fitting sense is enough. Senses whose headword contains a space are left out, since they
// stand for more than this single word.
bool LongSentenceSegmenter::IsNoun(int token) const {
    const Chart& chart = sentence_.chart;
    const std::string& text = Text(token);
    const bool capital = !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
    for (const LexicalItem& item : chart.Cell(std::size_t(token), std::size_t(token)).items) {
        if (item.entryIndex >= chart.Entries().size()) continue;
        const FinePOS_EX& sense = chart.Entries()[item.entryIndex];
        const int pos = sense.GetPOS();
        const bool noun = std::find(std::begin(kNounCodes), std::end(kNounCodes), pos) != std::end(kNounCodes) ||
                          (pos == kProperNounCode && capital);
        if (noun && sense.GetEntry().GetHeadword().find(' ') == std::string::npos) return true;
    }
    return false;
}

bool LongSentenceSegmenter::Passes(const SplitTest& test, int token) const {
    const std::string& text = Text(token);
    switch (test.kind) {
        case SplitTest::Kind::Any: return true;
        case SplitTest::Kind::Noun: return IsNoun(token);
        case SplitTest::Kind::HasDigit:
            return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        case SplitTest::Kind::Ing:
            // The length test keeps out short words: "bring" fails with five letters, "walking"
            // passes.
            return text.size() > 5 && EqualsIgnoringCase(std::string_view(text).substr(text.size() - 3), "ing");
        case SplitTest::Kind::Month: return IsFullName(text, MonthTable());
        case SplitTest::Kind::DayOfWeek: return IsFullName(text, WeekdayTable());
        case SplitTest::Kind::Word: return EqualsIgnoringCase(text, test.word);
    }
    return false;
}

// The tests cover consecutive words from the given position, and a run that would reach outside
// the sentence does not match.
bool LongSentenceSegmenter::Matches(const std::vector<SplitTest>& tests, int at) const {
    if (at < 0 || at + int(tests.size()) > count_) return false;
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (!Passes(tests[i], at + int(i))) return false;
    return true;
}

bool LongSentenceSegmenter::PositionAllowed(const SplitPattern& pattern, int at) const {
    if ((pattern.flags & SplitPatternRecord::kNotWithDashPair) && dashPair_) return false;
    // A start-only pattern also fits right after an opening quote, an opening bracket or a colon,
    // not just at word 0.
    if (!(pattern.flags & SplitPatternRecord::kAtStart) || at == 0) return true;
    const std::string& before = Text(at - 1);
    return before == "zxjOPENQ" || before == "(" || before == "[" || before == "{" || before == ":";
}

// Returns the first acceptable split, by position and then by pattern order, so an earlier pattern
// in the table wins at the same word.
std::optional<LongSentenceSegmenter::Split> LongSentenceSegmenter::FindSplit(int from, int to, bool first) const {
    // Matches keep two words away from either end, except at the sentence's own limits. For 10 to
    // 30 inside a longer sentence, positions 12 to 27 are tried.
    const int e = from == 0 ? from : from + 2;
    const int f = to == last_ ? to : to - 2;
    for (int h = e; h < f; ++h) {
        if (first && h == from) continue;
        if (CutsRegion(e, h) || CutsRegion(h, f)) continue;
        for (const SplitPattern& pattern : patterns_.Patterns()) {
            if (!PositionAllowed(pattern, h) || !Matches(pattern.tests, h)) continue;
            const int length = int(pattern.tests.size());
            const bool rejected = std::any_of(
                pattern.exceptions.begin(), pattern.exceptions.end(), [&](const SplitPattern& exception) {
                    // Exceptions are matched against the words touching the pattern. For a
                    // two-word pattern at 12, a one-word exception is tested at 11 when it looks
                    // before, otherwise at 14.
                    const int size = int(exception.tests.size());
                    const int at = (exception.flags & SplitPatternRecord::kExceptBefore) ? h - size : h + length;
                    return Matches(exception.tests, at);
                });
            if (rejected) continue;
            // The split must fall inside the range and leave it shorter.
            Split split{h + pattern.splitOffset, std::nullopt};
            if (split.at < from || split.at >= to) continue;
            if (pattern.segmentLength > 0) {
                // The connective is measured from where the pattern matched, not from the split,
                // and is dropped if it would end at or before the split or beyond the range.
                const int end = h + pattern.segmentLength;
                if (end > split.at && end <= to) split.connectiveEnd = end;
            }
            return split;
        }
    }
    return std::nullopt;
}

// For 0 to 40 with a split at 15 and a connective ending at 17, words 0 to 14 become an island, 0
// to 15 and 15 to 17 are searched by recursion, and the loop goes on with 17 to 40.
void LongSentenceSegmenter::SplitSegment(int from, int to, bool first) {
    // The rest after each split is taken in this loop, so that recursion
    // only goes into strictly shorter ranges before the split.
    while (to - from > kShortestSplitRange) {
        const std::optional<Split> split = FindSplit(from, to, first);
        if (!split) return;
        const int s = split->at;
        if (s > from) {
            MarkIsland(from, s - 1);
            SplitSegment(from, s, false);
        }
        int start = s;
        if (split->connectiveEnd) {
            const int c = *split->connectiveEnd;
            // A connective as long as the whole range is not searched again, since that call would
            // get the same range back.
            if (c - s < to - from) SplitSegment(s, c, s == from);
            start = c;
        }
        // Written after the recursive calls, which store their own splits here, so the outermost
        // range has the last word when Run reads it.
        lastSplit_ = std::make_pair(start, to);
        first = start == from;
        from = start;
    }
}

}  // namespace pennaro
