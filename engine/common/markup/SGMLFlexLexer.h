#pragma once
// The SGML scanner: cuts 16-bit markup text into raw tokens: start tags, end
// tags, references, the start and end of a comment, and single characters.
// Among the rules that match at a position the longest match wins, then the
// earliest rule.
//
// Three conditions. Normal and comment scan alike, except that only a comment
// ends at "-->". Atomic holds the content of an element whose tag the markup
// tables mark atomic (SCRIPT, STYLE): there every character comes out alone
// but the element's own end tag once the nesting of its start tag has fallen
// to zero; the scanner keeps that start tag and the depth.
//
// What a rule matches:
//   plain       any character but > " - [ ]
//   "..." '...' quoted strings without a line feed
//   [...]       characters but " [ ], quoted strings
//   body        plain characters, "-" before a plain one, quoted and
//               bracketed strings (so no "--", "->", "-" before " or a bracket)
//   start tag   "<", a character but > " - / [ ], body, ">", and one line
//               feed directly after it when there is one; "<>" likewise
//   end tag     "</" body ">"
//   comment     "<!--" starts one, "-->" ends it; "<!--" dashes ">" is an
//               empty comment, one start tag
//   reference   "&", "#" or not, a name of ASCII letters, digits, "." and "-",
//               ended by ";" or a line feed (both kept) or before a space
// Everything else, malformed markup included, is one character at a time.
//
// One match may look ahead up to the buffer's length from its start. A tag
// whose end lies beyond that is not seen as a tag: its "<" comes out as a
// character (the tokenizer may glue the rest back) and CutTags counts it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/common/FlexLexer.h"

namespace pennaro {

class MarkupTags;

class SGMLFlexLexer : public FlexLexer {
public:
    enum class Condition { Normal, Comment, Atomic };

    Condition CurrentCondition() const { return condition_; }
    int AtomicDepth() const { return atomicDepth_; }
    // The start tag of the atomic element being scanned; empty outside one.
    const std::u16string& HeldStartTag() const { return heldStartTag_; }
    // How many "<" came out as characters because their tag could not be
    // told within the buffer's length.
    std::size_t CutTags() const { return cutTags_; }
    // How many characters the runs over tag bodies have read in all.
    std::size_t BodyCharactersScanned() const { return bodySteps_; }
    // Whether a run over a tag body may go on from the last one (the
    // default); off, every body is read afresh, for checking that both agree.
    void ReuseBodyRuns(bool reuse) { reuseRuns_ = reuse; }

protected:
    // tags tells atomic elements; without tables there are none.
    explicit SGMLFlexLexer(const MarkupTags* tags) : tags_(tags) {}

    // The type of the next raw token (its text is YYText/YYLeng): a markup
    // token type, SGMLCommentStart, SGMLCommentEnd or Word; 0 at the end of
    // the input, and again on every later call.
    unsigned Scan();

private:
    unsigned ScanMarkup(int c);
    unsigned ScanAtomic();
    // Length of a start tag at the scan position (rule pattern "<" first
    // body ">" and a line feed); 0 when none.
    std::size_t StartTagLength();
    // Length of "</" body ">" at the scan position; 0 when none.
    std::size_t EndTagLength();
    // The end (one past the ">") of the longest body starting at offset that
    // a ">" closes; 0 when none.
    std::size_t ClosedBodyEnd(std::size_t offset);
    std::size_t ReferenceLength(bool* beforeSpace);
    // The text of length characters at the scan position.
    std::u16string Peek(std::size_t length);
    // A start tag seen: the same tag as the held one nests one deeper; a
    // non-empty atomic tag becomes the held tag at depth 1 and the scanner
    // enters the atomic condition.
    void NoteStartTag(const std::u16string& tag);
    unsigned Take(std::size_t length, unsigned type);

    // The last run over a tag body. A run from a later place where that run
    // stood between items is the same run from there on, so it takes over
    // what was read: text full of "<" without ">" is read once, not once per
    // "<".
    struct BodyRun {
        std::size_t start = 0;            // input position of states.front()
        std::deque<std::uint8_t> states;  // the state set before each character
        std::deque<std::size_t> ends;     // input positions just past a closing ">"
        bool died = false;                // no state was left after the last character
    };

    const MarkupTags* tags_;
    BodyRun lastRun_;
    std::size_t position_ = 0;  // input position of the scan position
    std::size_t bodySteps_ = 0;
    bool reuseRuns_ = true;
    Condition condition_ = Condition::Normal;
    int atomicDepth_ = 0;
    std::u16string heldStartTag_;
    bool scanCut_ = false;
    std::size_t cutTags_ = 0;
};

}  // namespace pennaro
