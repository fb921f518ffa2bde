#include "servers/pop3proxy/ProxyNotices.h"

#include <cstdio>
#include <mutex>

namespace pennaro {

namespace {

class StandardErrorSink : public ProxyNotices {
public:
    void Warn(const ProxyNotice& notice) override {
        Log("warning " + std::to_string(static_cast<int>(notice.warning)) + ": " + notice.text + " (" +
            notice.detail + ")");
    }
    void Log(const std::string& line) override {
        std::lock_guard guard(lock_);
        std::fprintf(stderr, "pop3proxy: %s\n", line.c_str());
    }

private:
    std::mutex lock_;
};

}  // namespace

ProxyNotices& StandardErrorNotices() {
    static StandardErrorSink sink;
    return sink;
}

std::string WarningText(ProxyWarning warning) {
    switch (warning) {
    case ProxyWarning::ServerNotFound:
        return "受信メールサーバが見つかりません。受信メールサーバのアドレスをご確認ください。\n"
               "また、メーラで正常にメールが受信できることをご確認ください。\n"
               "- Pennaro！Brisko  メール英和翻訳 -";
    case ProxyWarning::ServerIsProxy:
        return "メールソフトに登録のメールサーバの設定と、メール英和翻訳が使用する設定の値が競合しているため、"
               "メール英和翻訳の機能を使用することができません。設定をご確認ください。\n"
               "- Pennaro！Brisko  メール英和翻訳 -";
    case ProxyWarning::ListenFailed:
        break;
    }
    return "The mail translation proxy cannot listen at its port.";
}

}  // namespace pennaro
