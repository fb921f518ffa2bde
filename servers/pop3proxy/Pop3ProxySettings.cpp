#include "servers/pop3proxy/Pop3ProxySettings.h"

namespace pennaro {

namespace {

constexpr const char* kCompany = "Quillon Corp.";
constexpr const char* kApplication = "NQPop3ProxyServer";

PrefFile OpenSection(const char* section) {
    PrefFile prefs;
    prefs.SetKeyPath(kCompany, kApplication, section);
    return prefs;
}

DWORD ReadWrittenBack(const char* name, DWORD defaultValue) {
    PrefFile prefs = OpenMailerRulePrefs();
    DWORD value = defaultValue;
    if (!prefs.ReadDWORD(name, value)) {
        value = defaultValue;
        prefs.WriteDWORD(name, value);
    }
    return value;
}

}  // namespace

PrefFile OpenProxyServerPrefs() { return OpenSection("Proxy Server Preferences"); }

PrefFile OpenMailerRulePrefs() { return OpenSection("Mailer Rule"); }

std::uint32_t ReadListenPort() {
    DWORD port = kDefaultPop3Port;
    OpenProxyServerPrefs().ReadDWORD("ProxyBasedTranslationPort", port);
    return port;
}

std::string ReadMailServerAddress() {
    std::string address;
    OpenProxyServerPrefs().ReadString("MailServerAddress", address);
    return address;
}

std::uint32_t ReadMailServerPort() {
    DWORD port = kDefaultPop3Port;
    OpenProxyServerPrefs().ReadDWORD("MailServerPort", port);
    return port;
}

std::string ReadMailerRuleText() {
    std::string text;
    OpenMailerRulePrefs().ReadString("Mailer Rule", text);
    return text;
}

bool ReadAutoRecognize() { return ReadWrittenBack("AutoRecognize", 1) != 0; }

bool ReadAllMail() { return ReadWrittenBack("AllMail", 0) != 0; }

std::uint32_t ReadMailLimitSize() { return ReadWrittenBack("Mail Limit Size", 32); }

std::uint32_t ReadEnglishRate() { return ReadWrittenBack("English Rate", 50); }

}  // namespace pennaro
