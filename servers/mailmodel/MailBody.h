#pragma once
// One body line, split into its quotation prefix (the leading run of tabs,
// spaces and '>') and the text after it. Translation works on the text and
// keeps the prefix; the line is always prefix followed by text.
#include <string>
#include <string_view>

namespace pennaro {

class MailBody {
public:
    MailBody() = default;
    explicit MailBody(std::string_view line) { SetLine(line); }
    virtual ~MailBody() = default;
    MailBody(const MailBody&) = default;
    MailBody& operator=(const MailBody&) = default;
    MailBody(MailBody&&) = default;
    MailBody& operator=(MailBody&&) = default;

    void SetLine(std::string_view line);
    std::string GetLine() const { return prefix + text; }
    size_t LineLength() const { return prefix.size() + text.size(); }

    std::string prefix;
    std::string text;
};

}  // namespace pennaro
