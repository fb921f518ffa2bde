#pragma once
// A condition that looks for a word in a text of the mail. The word is one
// phrase (commas and blanks are ordinary characters); case and width of
// letters can be ignored. Texts are code page 932 (Shift_JIS).
#include <string>
#include <string_view>

#include "servers/pop3proxy/MailRule.h"

namespace pennaro {

enum WordRuleMode : std::int32_t {
    kWordUnset = 0,
    kWordContained = 1,
    kWordNotContained = 2,
    kWordEqual = 3,
    kWordDifferent = 4,
    kWordAtStart = 5,
    kWordAtEnd = 6,
};

class WordRule : public MailRule {
public:
    explicit WordRule(std::int32_t kind) : MailRule(kind) {}

    // The whole condition: "{", "WordRule", the word rule's own part (see
    // ReadBody), "}".
    bool Read(RuleTextReader& in) override;
    bool Write(RuleTextWriter& out) const override;
    // A text and a mode are set.
    bool IsValid() const override { return !text_.empty() && mode_ != kWordUnset; }

    void SetText(std::string text) { text_ = std::move(text); }
    bool GetText(std::string& out) const {
        out = text_;
        return true;
    }
    void SetMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t GetMode() const { return mode_; }
    bool IsCaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on) { caseSensitive_ = on; }
    bool IsWidthSensitive() const { return widthSensitive_; }
    void SetWidthSensitive(bool on) { widthSensitive_ = on; }

    // Whether the candidate passes the mode's test of the word. Unless case
    // sensitive, both are upper-cased (ASCII and full-width letters);
    // unless width sensitive, both are then widened (every single-byte
    // character that has a double-byte form). Occurrences are looked for
    // at character boundaries only, so a word never matches half of a
    // double-byte character. Modes: 1 occurs, 2 does not occur, 3 equal,
    // 4 different, 5 at the start, 6 at the end; any other never matches.
    bool MatchText(std::string_view candidate) const;

    // The stored class name of the condition.
    virtual const char* ClassName() const = 0;

protected:
    // "{", "MailRule", the base part, the sized text, mode, case and width
    // flags, "}".
    bool ReadBody(RuleTextReader& in);
    void WriteBody(RuleTextWriter& out) const;

private:
    std::string text_;
    std::int32_t mode_ = kWordUnset;
    bool caseSensitive_ = true;
    bool widthSensitive_ = true;
};

}  // namespace pennaro
