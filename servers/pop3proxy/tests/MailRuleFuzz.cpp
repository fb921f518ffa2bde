// Arbitrary stored rule texts: reading never fails on the text itself, what
// was read writes back to a text that reads again to the same rules, and
// the rules read match mails without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"
#include "servers/pop3proxy/MailRuleSet.h"

namespace {

using pennaro::EMail2;

EMail2 MailOf(const std::vector<std::string>& lines) {
    EMail2 mail;
    mail.SetMail(lines);
    return mail;
}

const std::vector<EMail2>& Mails() {
    static const std::vector<EMail2> mails = [] {
        std::vector<EMail2> all;
        all.push_back(MailOf({"From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>",
                              "To: a@example.com, b@example.com", "Cc: c@example.com",
                              "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= abc", "X-Priority: 1 (Highest)",
                              "Content-Type: text/plain; charset=iso-2022-jp", "Content-Transfer-Encoding: base64", "",
                              "GyRCRnxLXDhsGyhCDQo="}));
        all.push_back(MailOf({"From: Alice <alice@example.com>", "Subject: Report", "Subject: Twice",
                              "X-Priority: high", "Content-Type: text/plain; charset=utf-8",
                              "Content-Transfer-Encoding: quoted-printable", "", "caf=C3=A9 ABC abc", "line two"}));
        all.push_back(MailOf({"Subject: none", "", ""}));
        return all;
    }();
    return mails;
}

// Conditions filled from the first, as the stored count can say them.
bool WithoutHoles(const pennaro::MailRuleSet& set) {
    for (std::size_t r = 0; r < set.Size(); ++r) {
        bool absent = false;
        for (std::size_t i = 0; i < pennaro::Rule::kMaxConditions; ++i) {
            if (!set.At(r).GetCondition(i)) {
                absent = true;
            } else if (absent) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pennaro::MailRuleSet set;
    const bool loaded = set.Load(text);
    if (loaded && text.find("Rule") == std::string::npos && set.Size() != 0) std::abort();

    std::string saved;
    const bool readable = set.Save(saved);
    if (readable && WithoutHoles(set)) {
        pennaro::MailRuleSet again;
        if (!again.Load(saved) || again.Size() != set.Size()) std::abort();
        std::string resaved;
        if (!again.Save(resaved) || resaved != saved) std::abort();
    }
    for (const EMail2& mail : Mails()) set.MatchMail(mail);
    return 0;
}
