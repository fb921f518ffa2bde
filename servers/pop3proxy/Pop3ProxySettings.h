#pragma once
// The settings of the POP3 proxy, in the user's registry under
// Software\Quillon Corp.\PennaroV6\NQPop3ProxyServer: the connection
// settings ("Proxy Server Preferences") and the choice of mails to
// translate ("Mailer Rule"). Every value is read anew at each call; the
// choice values are written back with their default when missing.
#include <cstdint>
#include <string>

#include "platform/prefs/PrefFile.h"

namespace pennaro {

inline constexpr std::uint32_t kDefaultPop3Port = 110;

PrefFile OpenProxyServerPrefs();
PrefFile OpenMailerRulePrefs();

// ProxyBasedTranslationPort: the port the proxy listens on, 110 when the
// value is missing or not a REG_DWORD.
std::uint32_t ReadListenPort();
// MailServerAddress: the real server's host name or address; empty when
// missing.
std::string ReadMailServerAddress();
// MailServerPort: the real server's port, 110 when missing.
std::uint32_t ReadMailServerPort();

// The "Mailer Rule" section: the rule text (empty when missing) and the
// choice values, each written back with its default when missing.
std::string ReadMailerRuleText();
bool ReadAutoRecognize();       // default true
bool ReadAllMail();             // default false
std::uint32_t ReadMailLimitSize();  // kilobytes, default 32
std::uint32_t ReadEnglishRate();    // percent, default 50

}  // namespace pennaro
