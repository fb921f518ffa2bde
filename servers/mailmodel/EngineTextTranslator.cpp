#include "servers/mailmodel/EngineTextTranslator.h"

#include "servers/mailmodel/MailPartCharset.h"

namespace pennaro {

namespace {

// A failure report: "\n" stays inside the report, which the composition
// writes as lines of its own.
const char8_t* FailureTextUtf8(int engineResult) {
    switch (engineResult) {
        case MailTranslationEngine::kNoEngine:
            return u8"| 報告 - エンジンに問題がある可能性があるため、翻訳処理に失敗しました\n"
                   u8"- Pennaro！Brisko  メール英和翻訳 -";
        case MailTranslationEngine::kSourceTooLong:
            return u8"| 報告 - サーバがメール解析処理に失敗したため、翻訳に失敗しました\n"
                   u8"- Pennaro！Brisko  メール英和翻訳 -";
        case MailTranslationEngine::kTranslationFailed:
            return u8"| 報告 - 翻訳エンジンがエラーを返したため、翻訳処理に失敗しました\n"
                   u8"- Pennaro！Brisko  メール英和翻訳 -";
        case MailTranslationEngine::kResultTooLong:
            return u8"| 報告 - サーバが翻訳結果の処理に失敗しました\n"
                   u8"- Pennaro！Brisko  メール英和翻訳 -";
        default:
            return u8"| 翻訳結果の処理に失敗しました - NQPop3ProxyServer";
    }
}

}  // namespace

std::string TranslationFailureText(int engineResult) {
    return Utf8ToNarrow(reinterpret_cast<const char*>(FailureTextUtf8(engineResult)));
}

bool EngineTextTranslator::TranslateText(const std::string& source, std::string& out, std::int32_t limit) {
    std::string result;
    const int code = engine_.Translate(source, limit, result);
    if (code < 0) {
        out = TranslationFailureText(code);
        return false;
    }
    out = result.substr(0, result.find('\0'));
    return true;
}

bool EngineTextTranslator::TranslateOneText(const std::string& text, std::string& result, bool isHtml) {
    if (!isHtml) return TranslateText(text, result, kPlainTextLimit);
    engine_.SetHtmlMode(true);
    bool ok = false;
    try {
        ok = TranslateText(text, result, kHtmlLimit);
    } catch (...) {
        engine_.SetHtmlMode(false);
        throw;
    }
    engine_.SetHtmlMode(false);
    return ok;
}

}  // namespace pennaro
