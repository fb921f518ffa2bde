#include "servers/pop3proxy/MailRuleSet.h"

#include "servers/pop3proxy/Pop3ProxySettings.h"

namespace pennaro {

bool MailRuleSet::MatchMail(const Email& mail) const {
    for (const auto& rule : rules_) {
        if (rule->Match(mail)) return true;
    }
    return false;
}

bool MailRuleSet::Load(std::string_view text) {
    Clear();
    RuleTextReader in(text);
    while (!in.AtEnd()) {
        if (in.Failed() || !in.Tag("Rule")) return false;
        auto rule = std::make_unique<Rule>();
        if (!rule->Read(in)) return false;
        rules_.push_back(std::move(rule));
    }
    return !in.Failed();
}

bool MailRuleSet::Save(std::string& out) const {
    std::string text;
    RuleTextWriter writer(text);
    bool readable = true;
    for (const auto& rule : rules_) readable = rule->Write(writer) && readable;
    out = std::move(text);
    return readable;
}

bool MailRuleSet::Clear() {
    rules_.clear();
    return true;
}

bool MatchStoredMailRules(const Email& mail) {
    MailRuleSet rules;
    rules.Load(ReadMailerRuleText());
    return rules.MatchMail(mail);
}

}  // namespace pennaro
