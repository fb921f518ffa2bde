/*
 * Writes the Japanese text of a finished parse tree and notes in each node which bytes of the
 * output it produced. A recursive walk sends the nodes' romaji through one converter, whose
 * running length supplies the start and end of the ranges. Depending on the proper noun mode, the
 * English words are written after the Japanese in parentheses, in place of it, or not at all.
 * Writing changes the tree: ranges are set and nodes for the English words are added. Output
 * beyond the size limit gives up the whole sentence.
 */
#include "engine/ej/output/OutputString.h"

#include <string_view>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/japanese/RomajiMarkup.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WidthConversion.h"

namespace pennaro {
namespace {

constexpr std::string_view kIdeographicSpace = "\x81\x40";

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Takes off ASCII and two-byte spaces in whatever order they are mixed, going round until neither
// kind is in front.
std::string_view SkipLeadingSpaces(std::string_view piece) {
    for (;;) {
        if (!piece.empty() && IsAsciiSpace(piece.front())) {
            piece.remove_prefix(1);
        } else if (piece.starts_with(kIdeographicSpace)) {
            piece.remove_prefix(kIdeographicSpace.size());
        } else {
            return piece;
        }
    }
}

bool SameSpan(const ParseTreeNode& a, const ParseTreeNode& b) {
    return a.spanLengthMinus1 == b.spanLengthMinus1 && a.lastWord == b.lastWord;
}

std::string HeadwordOf(const ParseTreeNode& node) {
    if (!node.sense || !node.sense->finePOS) return {};
    return node.sense->finePOS.GetEntry().GetHeadword();
}

bool IsRestricted(const ParseTreeNode& node) {
    return (node.labelFlags & ParseTreeNode::kRestrictedRules) != 0;
}

bool IsCapitalSequenceNode(const ParseTreeNode& node) {
    return node.IsLexical() && HeadwordOf(node) == "(capseq)";
}

// The node or a descendant reached through nodes of the given span passes the test.
template <typename Test>
bool AnyThroughSpan(const ParseTreeNode& node, const ParseTreeNode& span, Test test) {
    if (test(node)) return true;
    for (const ParseTreeNode* c = node.child; c != nullptr; c = c->next)
        if (SameSpan(*c, span) && AnyThroughSpan(*c, span, test)) return true;
    return false;
}

// A node that stands only for a capital sequence the dictionaries do not
// translate: its English words are written instead.
bool IsSegmentNode(const ParseTreeNode& s) {
    auto translatedWord = [](const ParseTreeNode& n) {
        return n.IsLexical() && !IsCapitalSequenceNode(n);
    };
    for (const ParseTreeNode* t = &s; t != nullptr; t = t->next) {
        if (t != &s && !SameSpan(*t, s)) continue;
        if (AnyThroughSpan(*t, s, translatedWord)) return false;
    }
    return AnyThroughSpan(s, s, IsCapitalSequenceNode);
}

// ASCII, or full-width letters and digits (lead byte 0x82).
bool IsAsciiOrWideAlphanumeric(std::string_view text) {
    // After 0x82 the trail byte is consumed along with its lead. Trail bytes from 0x9F on are
    // hiragana in code page 932, so 0x82 0xA0 makes the result false, as does a lead byte with
    // nothing after it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        if (c != 0x82 || i + 1 >= text.size()) return false;
        const auto d = static_cast<unsigned char>(text[++i]);
        if (!((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0x9E))) return false;
    }
    return true;
}

bool HasHighByte(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Wide, without white space, letters and digits at half width.
std::u16string Comparable(const std::string& cp932) {
    std::u16string wide = MapToHalfWidth(ConvertCp932ToWideString(cp932.c_str()));
    std::u16string out;
    for (char16_t c : wide)
        if (!(c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
              c == u'\u3000'))
            out += c;
    return out;
}

// Gathers the text in the order the walk writes it, a node's own before that of its children.
void CollectJapanese(const ParseTreeNode& node, std::string& out) {
    out += node.japanese;
    for (const ParseTreeNode* c = node.child; c != nullptr; c = c->next) CollectJapanese(*c, out);
}

// Thrown to leave the recursive walk from whatever depth it has reached; BuildOutputString catches
// it.
struct OutputTooLong {};

// Holds the converter and the settings for one tree. The romaji passes through the same converter
// from the first node to the last, so a syllable may still be pending when a node ends, and Build
// has to flush it after the walk.
class OutputBuilder {
public:
    OutputBuilder(const OutputOptions& options, const std::vector<AnalysisToken>& tokens)
        : tokens_(tokens),
          showArts_(options.showArts),
          keepEnglish_(options.properNounMode != kProperNounsJapanese),
          showJapanese_(options.properNounMode != kProperNounsEnglish),
          noSpace_(options.noSpace) {
        converter_.Reset(false);
    }

    std::string Build(ParseTreeNode* root) {
        Walk(root, true, false);
        const int before = Length();
        converter_.FlushSyllable(false);
        Check();
        // The flush can add bytes after the ranges were set. They go to the last top-level node,
        // which would otherwise end before the end of the text.
        if (Length() != before) {
            ParseTreeNode* last = root;
            while (last->next != nullptr) last = last->next;
            last->outputEnd = static_cast<std::int16_t>(Length());
        }
        ClampRanges(root);
        return converter_.Output();
    }

private:
    int Length() const { return converter_.OutputCount(); }

    // A closing bracket takes back the spaces before it, so a range written
    // before it may reach past the final output: no range may.
    void ClampRanges(ParseTreeNode* root) const {
        const auto length = static_cast<std::int16_t>(Length());
        std::vector<ParseTreeNode*> pending{root};
        while (!pending.empty()) {
            ParseTreeNode* node = pending.back();
            pending.pop_back();
            // The end is cut first and the start is then held to the new end. With a final length
            // of 10, a range of 11 to 12 becomes the empty range 10 to 10.
            if (node->outputEnd > length) node->outputEnd = length;
            if (node->outputStart > node->outputEnd) node->outputStart = node->outputEnd;
            if (node->next != nullptr) pending.push_back(node->next);
            if (node->child != nullptr) pending.push_back(node->child);
        }
    }

    void Check() const {
        if (static_cast<std::size_t>(Length()) > kMaxOutputBytes) throw OutputTooLong{};
    }

    // Spaces are dropped while the output is still empty, so the text can't begin with one.
    // Callers may therefore ask for a space without checking, but must not assume that the length
    // grew.
    void Append(std::string_view piece) {
        if (converter_.Output().empty()) piece = SkipLeadingSpaces(piece);
        converter_.Append(piece);
        Check();
    }

    void Convert(std::string_view romaji) {
        if (converter_.Output().empty()) romaji = SkipLeadingSpaces(romaji);
        converter_.Convert(romaji);
        Check();
    }

    // Empty output counts as not ending in a space. The space then asked for is dropped again by
    // Append.
    bool OutputEndsWithSpace() const {
        const std::string& out = converter_.Output();
        if (out.empty()) return false;
        return IsAsciiSpace(out.back()) || std::string_view(out).ends_with(kIdeographicSpace);
    }

    // A single-word noun with a capitalised headword, from a dictionary whose id is not in 30001
    // to 32767. Its Japanese must be missing or contain something other than ASCII and full-width
    // letters and digits; otherwise the English beside it would add little.
    bool IsRawProperNoun(const ParseTreeNode& s) const {
        if (s.spanLengthMinus1 != 0 || !keepEnglish_ || !s.sense || !s.sense->finePOS) return false;
        const Entry_EX& entry = s.sense->finePOS.GetEntry();
        const std::string headword = entry.GetHeadword();
        if (headword.empty() || headword[0] < 'A' || headword[0] > 'Z') return false;
        const int id = entry.GetDictionary().GetDictionaryId();
        if (id >= 30001 && id <= 32767) return false;
        const char* name = GetCategoryName(s.sense->finePOS.GetPOS());
        if (name == nullptr || std::string_view(name) != "N") return false;
        return s.japanese.empty() || !IsAsciiOrWideAlphanumeric(s.japanese);
    }

    void WriteJapanese(ParseTreeNode& s) {
        std::string_view text = s.japanese;
        if (text.starts_with(kElongationPrefix)) text.remove_prefix(kElongationPrefix.size());
        // With articles turned off, the text for "the" is left out, but just when the node's
        // headword really is "the"; the same text from another word is kept.
        if (!showArts_ && text == kArticleTheText && HeadwordOf(s) == "the") return;
        if (IsLiteralGroup(text) && !OutputEndsWithSpace() && !noSpace_) {
            const int before = Length();
            Append(" ");
            // If the space is the first thing this node wrote, the start moves past it: a start of
            // 10 becomes 11. The length is compared because the space may have been dropped at the
            // start of the output.
            if (before == s.outputStart && Length() > before)
                s.outputStart = static_cast<std::int16_t>(Length());
        }
        Convert(text);
        if (EndsWithLiteralGroup(text) && !noSpace_) Append(" ");
    }

    // Suppress means that an ancestor's Japanese is not shown, so nothing below it writes text.
    // Paren is cleared below a restricted node, so that the English of a phrase isn't repeated for
    // its parts. Ranges are set even for suppressed nodes, which come out empty.
    void Walk(ParseTreeNode* list, bool paren, bool suppress) {
        for (ParseTreeNode* s = list; s != nullptr; s = s->next) {
            s->outputStart = static_cast<std::int16_t>(Length());
            bool emit = true;
            bool raw = false;
            if (!suppress) {
                raw = IsRawProperNoun(*s);
                if (!showJapanese_ && (IsRestricted(*s) || raw)) emit = false;
                // A segment node turns its own text and its children's off whatever the mode.
                if (IsSegmentNode(*s)) {
                    emit = false;
                } else if (emit && !s->japanese.empty()) {
                    WriteJapanese(*s);
                }
            }
            if (s->child != nullptr) Walk(s->child, paren && !IsRestricted(*s), suppress || !emit);
            // Comes after the children, so the English follows the whole phrase. The value of emit
            // doubles as the choice of parentheses: they are used when the Japanese was shown, and
            // the bare words stand in for it when it was not.
            if (!suppress && paren && (raw || (IsRestricted(*s) && (keepEnglish_ || !emit))))
                WriteSourceWords(*s, emit);
            s->outputEnd = static_cast<std::int16_t>(Length());
        }
    }

    void WriteSourceWords(ParseTreeNode& s, bool withParens) {
        std::string words;
        bool spaced = true;
        for (std::size_t i = s.FirstWord(); i <= s.lastWord && i < tokens_.size(); ++i) {
            const std::string& text = tokens_[i].text;
            // Tested before internal tokens are skipped, so a high byte in one of those also turns
            // off the spaces around the words.
            if (HasHighByte(text)) spaced = false;
            // The engine's own tokens (line ends, quote marks) are no words.
            if (IsInternalToken(text)) continue;
            if (!words.empty()) words += ' ';
            words += text;
        }
        if (withParens) {
            std::string japanese;
            CollectJapanese(s, japanese);
            std::string joined;
            for (char c : words)
                if (c != ' ') joined += c;
            // Leaves out a parenthesis that would repeat the Japanese, as when the same letters
            // appear at full width. Width and white space are ignored, but case is not. This
            // returns before the node is created, so no empty node is left in the tree.
            if (Comparable(RomajiToKana(japanese, true)) == Comparable(joined)) return;
        }
        auto* node = new ParseTreeNode;
        node->label = CategoryCodeOfName("RAWCAPSEQ");
        node->spanLengthMinus1 = s.spanLengthMinus1;
        node->lastWord = s.lastWord;
        node->outputStart = static_cast<std::int16_t>(Length());
        // Added when the children of s have already been walked, so the walk does not visit the
        // new node. Its range takes in the surrounding spaces and parentheses.
        s.AppendChild(node);
        if (spaced) Append(" ");
        if (withParens) Append("(");
        Append(words);
        if (withParens) Append(")");
        if (spaced) Append(" ");
        node->outputEnd = static_cast<std::int16_t>(Length());
    }

    // A reference to the caller's tokens, which must outlive the builder.
    const std::vector<AnalysisToken>& tokens_;
    const bool showArts_;
    const bool keepEnglish_;
    const bool showJapanese_;
    const bool noSpace_;
    RomajiToKanaConverter converter_;
};

}  // namespace

// A null root gives an empty string, while nullopt means that the text grew too long. In that case
// the ranges and nodes written so far stay in the tree, so the tree should not be read as a
// finished output.
std::optional<std::string> BuildOutputString(ParseTreeNode* root, const OutputOptions& options,
                                             const std::vector<AnalysisToken>& tokens) {
    if (root == nullptr) return std::string();
    OutputBuilder builder(options, tokens);
    try {
        return builder.Build(root);
    } catch (const OutputTooLong&) {
        return std::nullopt;
    }
}

}  // namespace pennaro
