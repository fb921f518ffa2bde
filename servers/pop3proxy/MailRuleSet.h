#pragma once
// The user's mail rules: a list of rules, any of which chooses a mail for
// translation. The rules are stored as one text (the "Mailer Rule" value),
// read with Load and written with Save.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "servers/pop3proxy/MailRuleCheck.h"
#include "servers/pop3proxy/Rule.h"

namespace pennaro {

class MailRuleSet : public MailRuleCheck {
public:
    MailRuleSet() = default;
    ~MailRuleSet() override { Clear(); }

    // The first rule that matches answers true; none (or no rules): false.
    bool Match(const EMail2& mail) override { return MatchMail(mail); }
    bool MatchMail(const Email& mail) const;
    // Replaces the rules with those of the text: "Rule" and a rule, again
    // and again, with white space around. A foreign token or a rule that
    // does not read ends it with false; the rules read before stay. The
    // text is never trusted: no length in it is used unchecked.
    bool Load(std::string_view text);
    // The stored text of every rule, in order. False when some rule would
    // not read back (see Rule::Write); the text is whole all the same.
    bool Save(std::string& out) const;
    bool Clear();

    void Append(std::unique_ptr<Rule> rule) { rules_.push_back(std::move(rule)); }
    std::size_t Size() const { return rules_.size(); }
    const Rule& At(std::size_t index) const { return *rules_.at(index); }

private:
    std::vector<std::unique_ptr<Rule>> rules_;
};

// A fresh rule set of the "Mailer Rule" value as it is stored now, for one
// decision; the result of its Load is not consulted, so the rules before a
// defect stay in force.
bool MatchStoredMailRules(const Email& mail);

}  // namespace pennaro
