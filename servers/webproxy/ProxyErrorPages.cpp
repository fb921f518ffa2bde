#include "servers/webproxy/ProxyErrorPages.h"

namespace pennaro {

namespace {

struct PageTexts {
    const char* title;
    const char* message;
    const char* detail;  // the DETAIL lines, each with its CR LF
};

constexpr const char* kCouldNotRespondEnglish =
    "    <td><em>Quillon Web Translator was unable to respond to your request.</em><p>\t\t";
constexpr const char* kCouldNotRespondJapanese =
    "    <td><em>Quillon Web Translator はリクエストに対処できませんでした。</em><p>\t\t";

PageTexts English(ErrorPageKind kind) {
    switch (kind) {
        case ErrorPageKind::ConnectionTimedOut:
            return {"Connection Timed Out", "Connection timed out",
                    "    <td><em>The web server specified in your URL could not be contacted.&nbsp; Please check\r\n"
                    "    your URL or try your request again.</em><p><em>This error could have been caused by:</em><ul>\r\n"
                    "      <li><em>Bad / misspelled URL</em></li>\r\n"
                    "      <li><em>Following an invalid link</em></li>\r\n"
                    "      <li><em>Your network connection and/or transient conditions on the Internet</em></li>\r\n"
                    "      <li><em>Load conditions on the web server.</em></li>\r\n"
                    "    </ul>\r\n"};
        case ErrorPageKind::PageNoLongerInCache:
            return {"Unknown Error", "Unknown error trying to complete that request",
                    "The page specified by the CLSID is no longer in the cache. Perhaps you've stopped and restarted "
                    "'Quillon Web Translator'? Try retranslating the original page.\r\n"};
        case ErrorPageKind::EngineError:
            return {"Unknown Error", "Unknown error trying to complete that request",
                    "The translation engine produced an error:\r\n"};
        case ErrorPageKind::UnknownError:
            return {"Unknown Error", "Unknown error trying to complete that request",
                    "If this problem persists, please consult the online documentation, or contact Quillon.\r\n"};
        case ErrorPageKind::EngineStartFailure:
            return {"Unknown Error", "Failed to start the Translation Engine",
                    "If this problem persists, please consult the online documentation, or contact Quillon.\r\n"};
    }
    return {"", "", ""};
}

PageTexts Japanese(ErrorPageKind kind) {
    switch (kind) {
        case ErrorPageKind::ConnectionTimedOut:
            return {"接続タイムアウト", "接続タイムアウト",
                    "    <td><em>ＵＲＬ指定されたアドレスに接続できません。ＵＲＬをもう一度確認してください。</em><p>"
                    "<em>このエラーの原因として、以下のような理由が考えられます：</em><ul>\r\n"
                    "      <li><em>正しくないＵＲＬを指定</em></li>\r\n"
                    "      <li><em>有効でないリンクをたどった</em></li>\r\n"
                    "      <li><em>ネットワーク接続、あるいはインターネット通信上の問題</em></li>\r\n"
                    "      <li><em>ウェブサーバーのロード・エラー</em></li>\r\n"
                    "    </ul>\r\n"};
        case ErrorPageKind::PageNoLongerInCache:
            return {"詳細不明エラー", "リクエスト処理中に詳細不明エラーが発生しました。",
                    "CLSID で指定されたページがすでにキャッシュから削除されています。Quillon Web Translator "
                    "を中断して、再開したような場合に起こりやすいエラーです。原文ページを翻訳しなおしてみてください。\r\n"};
        case ErrorPageKind::EngineError:
            return {"詳細不明エラー", "リクエスト処理中に詳細不明エラーが発生しました。",
                    "翻訳エンジンに詳細不明エラーが発生しました：\r\n"};
        case ErrorPageKind::UnknownError:
            return {"詳細不明エラー", "リクエスト処理中に詳細不明エラーが発生しました。",
                    "この問題が発生し続ける場合は、オンラインヘルプを参照するか、または Quillon "
                    "までお問い合わせください。\r\n"};
        case ErrorPageKind::EngineStartFailure:
            return {"詳細不明エラー", "翻訳エンジンを起動できませんでした。",
                    "この問題が発生し続ける場合は、オンラインヘルプで調べるか、あるいは Quillon "
                    "までお問い合わせください。\r\n"};
    }
    return {"", "", ""};
}

// The start of the first DETAIL line: the connection page has its own.
std::string DetailLead(ErrorPageKind kind, UiLanguage language) {
    const bool japanese = language == UiLanguage::Japanese;
    switch (kind) {
        case ErrorPageKind::ConnectionTimedOut: return {};
        case ErrorPageKind::EngineStartFailure:
            return japanese ? "    <td><em>翻訳エンジンを起動できませんでした。</em><p>\t\t"
                            : "    <td><em>Failed to start the Translation Engine</em><p>\t\t";
        default: return japanese ? kCouldNotRespondJapanese : kCouldNotRespondEnglish;
    }
}

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string EscapeHtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ErrorPageHtml(ErrorPageKind kind, UiLanguage language, std::string_view engineText) {
    const bool japanese = language == UiLanguage::Japanese;
    const PageTexts texts = japanese ? Japanese(kind) : English(kind);
    std::string page;
    page += "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n\r\n<head>\r\n";
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html\">\r\n";
    page += "<title>" + std::string(texts.title) + "</title>\r\n</head>\r\n\r\n";
    page += "<body bgcolor=\"#BEBEBE\">\r\n\r\n";
    page += japanese ? "<h2>Quillon Web Translator エラー：</h2>\r\n" : "<h2>Quillon Web Translator Error:</h2>\r\n";
    page += "<div align=\"center\"><center>\r\n\r\n<table border=\"1\" width=\"90%\">\r\n <tr>\r\n";
    page += "    <td bgcolor=\"#FFFFFF\"><font color=\"#FF0000\"><strong>" + std::string(texts.message) +
            "</strong></font></td>\r\n";
    page += " </tr>\r\n</table>\r\n</center></div>\r\n\r\n<hr size=\"6\" width=\"90%\">\r\n";
    page += "<div align=\"center\"><center>\r\n\r\n<table border=\"0\" width=\"90%\">\r\n  <tr>\r\n";
    page += DetailLead(kind, language) + texts.detail;
    if (kind == ErrorPageKind::EngineError) {
        page += "\t\t\t<table border=\"0\" width=\"80%\"><tr><td>" +
                EscapeHtmlText(CutUtf8(engineText, kMaxEngineTextBytes)) + "</td></tr></table>\r\n";
    }
    page += "    </td>\r\n  </tr>\r\n</table>\r\n</center></div>\r\n</body>\r\n</html>\r\n";
    return page;
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Moved Temporarily";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 504: return "Gateway Timeout";
        default: return "Error";
    }
}

std::string ErrorReply(int status, ErrorPageKind kind, UiLanguage language, std::string_view engineText) {
    const std::string page = ErrorPageHtml(kind, language, engineText);
    std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    reply += "Content-Type: text/html; charset=UTF-8\r\n";
    reply += "Content-Length: " + std::to_string(page.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    return reply + page;
}

}  // namespace pennaro
