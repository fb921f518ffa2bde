#include "servers/pop3proxy/Rule.h"

#include "platform/text/WideCharClass.h"
#include "servers/pop3proxy/MailConditions.h"

namespace pennaro {

namespace {

// The condition of the next class name, read; null for an unknown name.
// Its own reading's result is not consulted: a failed read of a number or
// a text fails the reader, and with it the rule.
std::unique_ptr<MailRule> ReadCondition(RuleTextReader& in) {
    std::string className;
    if (!in.Token(className)) return nullptr;
    std::unique_ptr<MailRule> condition = CreateMailRule(className);
    if (condition) condition->Read(in);
    return condition;
}

bool ReadsBackAsOneToken(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (IsAsciiSpace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsWordKind(std::int32_t kind) {
    return kind == kSubjectWordRule || kind == kFromWordRule || kind == kBodyWordRule || kind == kToWordRule ||
           kind == kCcWordRule;
}

// A word condition by its kind; the class is checked too, since a stored
// kind may say "word" of a value condition.
WordRule* AsWordRule(MailRule* condition) {
    if (!condition || !IsWordKind(condition->GetKind())) return nullptr;
    return dynamic_cast<WordRule*>(condition);
}

}  // namespace

bool Rule::Match(const Email& mail) const {
    if (!conditions_[0]) return false;
    std::size_t present = 0, matched = 0;
    for (const auto& condition : conditions_) {
        if (!condition) continue;
        ++present;
        matched += condition->Match(mail) ? 1 : 0;
    }
    if (present == 1) return matched == 1;
    if (combineMode_ == kCombineAll) return matched == present;
    if (combineMode_ == kCombineAny) return matched > 0;
    return false;
}

bool Rule::Read(RuleTextReader& in) {
    std::int32_t combineMode = 0, count = 0;
    std::string name;
    bool caseSensitive = true, widthSensitive = true;
    if (!in.Open() || !in.Number(combineMode) || !in.Token(name) || !in.Flag(caseSensitive) ||
        !in.Flag(widthSensitive) || !in.Number(count))
        return false;
    combineMode_ = combineMode;
    ruleName_ = std::move(name);
    caseSensitive_ = caseSensitive;
    widthSensitive_ = widthSensitive;
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kMaxConditions); ++i)
        conditions_[static_cast<std::size_t>(i)] = ReadCondition(in);
    return in.Close();
}

std::int32_t Rule::ConditionCount() const {
    for (std::size_t i = kMaxConditions; i > 0; --i) {
        if (conditions_[i - 1]) return static_cast<std::int32_t>(i);
    }
    return 0;
}

bool Rule::Write(RuleTextWriter& out) const {
    out.Line("Rule");
    out.Line("{");
    out.Number(combineMode_);
    out.Line(ruleName_);
    out.Flag(caseSensitive_);
    out.Flag(widthSensitive_);
    out.Number(ConditionCount());
    bool written = true;
    for (const auto& condition : conditions_) {
        if (condition) written = condition->Write(out) && written;
    }
    out.Line("}");
    return written && ReadsBackAsOneToken(ruleName_);
}

bool Rule::Clear() {
    combineMode_ = 0;
    for (auto& condition : conditions_) condition.reset();
    return true;
}

void Rule::SetCaseSensitive(bool on) {
    caseSensitive_ = on;
    for (auto& condition : conditions_) {
        if (WordRule* word = AsWordRule(condition.get())) word->SetCaseSensitive(on);
    }
}

void Rule::SetWidthSensitive(bool on) {
    widthSensitive_ = on;
    for (auto& condition : conditions_) {
        if (WordRule* word = AsWordRule(condition.get())) word->SetWidthSensitive(on);
    }
}

}  // namespace pennaro
