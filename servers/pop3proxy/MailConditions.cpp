#include "servers/pop3proxy/MailConditions.h"

#include <string>
#include <vector>

#include "platform/text/WideCharClass.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartCharset.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

// The value of the only field of that name; false when there is none or
// more than one.
bool OnlyValue(const Email& mail, std::string_view name, std::string& out) {
    std::vector<std::string> values;
    mail.FindHeaderValues(name, values);
    if (values.size() != 1) return false;
    out = std::move(values.front());
    return true;
}

bool MatchDecodedField(const WordRule& rule, const Email& mail, std::string_view name) {
    std::string value, decoded;
    if (!OnlyValue(mail, name, value)) return false;
    MailCoderBase().DecodeHeaderWords(value, decoded);
    return rule.MatchText(decoded);
}

bool MatchRawField(const WordRule& rule, const Email& mail, std::string_view name) {
    std::string value;
    return OnlyValue(mail, name, value) && rule.MatchText(value);
}

bool MatchCode(std::int32_t mode, std::int32_t value, std::int32_t code) {
    if (mode == 0 || value == 0) return false;
    if (mode == 1) return code == value;
    if (mode == 2) return code != value;
    return false;
}

}  // namespace

bool WordContainSubjectRule::Match(const Email& mail) const { return MatchDecodedField(*this, mail, "Subject"); }

bool UserContainFromRule::Match(const Email& mail) const { return MatchDecodedField(*this, mail, "From"); }

bool UserContainToRule::Match(const Email& mail) const { return MatchRawField(*this, mail, "To"); }

bool UserContainCcRule::Match(const Email& mail) const { return MatchRawField(*this, mail, "Cc"); }

bool WordContainMessageRule::Match(const Email& mail) const {
    std::vector<std::string> lines;
    if (!MailBodyCoder().DecodeBody(mail, lines)) return false;
    // A body under a non-Japanese label decodes to UTF-8; the word is
    // Shift_JIS, so the lines are brought to it.
    const bool utf8 = ClassifyCharsetLabel(MailCharsetLabel(mail)) == PartTextKind::Labelled;
    for (const std::string& line : lines) {
        if (MatchText(utf8 ? Utf8ToNarrow(line) : line)) return true;
    }
    return false;
}

bool ValueRule::Read(RuleTextReader& in) {
    if (!in.Open() || !in.Tag("MailRule") || !MailRule::Read(in)) return false;
    std::int32_t mode = 0, value = 0;
    if (!in.Number(mode) || !in.Number(value)) return false;
    mode_ = mode;
    value_ = value;
    return in.Close();
}

bool ValueRule::Write(RuleTextWriter& out) const {
    out.Line(ClassName());
    out.Line("{");
    out.Line("MailRule");
    MailRule::Write(out);
    out.Number(mode_);
    out.Number(value_);
    out.Line("}");
    return true;
}

bool ContentTypeMessageRule::Match(const Email& mail) const {
    return MatchCode(GetMode(), GetValue(), static_cast<std::int32_t>(mail.contentType));
}

bool CharsetMessageRule::Match(const Email& mail) const {
    return MatchCode(GetMode(), GetValue(), static_cast<std::int32_t>(mail.charset));
}

bool MailSizeRule::Match(const Email& mail) const {
    if (GetMode() == 1) return mail.size > GetValue();
    if (GetMode() == 2) return mail.size < GetValue();
    return false;
}

bool PriorityMessageRule::Match(const Email& mail) const {
    std::string value;
    if (!OnlyValue(mail, "X-Priority", value)) return false;
    bool blank = true;
    for (char c : value) blank = blank && IsAsciiSpace(static_cast<unsigned char>(c));
    if (blank) return false;
    std::int32_t priority;
    if (value.front() >= '1' && value.front() <= '5') {
        priority = value.front() - '0';
    } else if (EqualsNoCase(value, "High")) {
        priority = GetValue() == 2 ? 2 : 1;
    } else if (EqualsNoCase(value, "Normal")) {
        priority = 3;
    } else if (EqualsNoCase(value, "Low")) {
        priority = GetValue() == 4 ? 4 : 5;
    } else {
        return false;
    }
    return priority == GetValue();
}

std::unique_ptr<MailRule> CreateMailRule(std::string_view className) {
    if (className == "WordContainSubjectRule") return std::make_unique<WordContainSubjectRule>();
    if (className == "UserContainFromRule") return std::make_unique<UserContainFromRule>();
    if (className == "WordContainMessageRule") return std::make_unique<WordContainMessageRule>();
    if (className == "ContentTypeMessageRule") return std::make_unique<ContentTypeMessageRule>();
    if (className == "CharsetMessageRule") return std::make_unique<CharsetMessageRule>();
    if (className == "MailSizeRule") return std::make_unique<MailSizeRule>();
    if (className == "PriorityMessageRule") return std::make_unique<PriorityMessageRule>();
    if (className == "UserContainToRule") return std::make_unique<UserContainToRule>();
    if (className == "UserContainCcRule") return std::make_unique<UserContainCcRule>();
    return nullptr;
}

}  // namespace pennaro
