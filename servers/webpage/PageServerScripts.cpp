#include "servers/webpage/PageServerScripts.h"

#include <cstdio>

namespace pennaro {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

void AppendHex(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

struct Button {
    const char* command;
    const char* image;
    const char* currentImage;
    const char* labels[3];
};

const Button kButtons[] = {
    {"UnTranslated|", "kShowOriginal.gif", "kShowOriginalDisabled.gif",
     {"Show Untranslated", "Show Untranslated", "Mostrar sin traducci\xC3\xB3n"}},
    {"TranslatePage|", "kTranslatePage.gif", "kTranslatePageDisabled.gif",
     {"Translate Page", "Translate Page", "Traducir P\xC3\xA1gina"}},
    {"TranslatePageInterlinear|", "kTranslateEandJPage.gif", "kTranslateEandJPageDisabled.gif",
     {"Translate Interlinear", "Translate Interlinear", "Traducir Interlineal"}},
    {"TranslatePageHAndA|", "kTranslateHNA.gif", "kTranslateHNADisabled.gif",
     {"Translate Headers and Anchors", "Translate Headers and Anchors", "Traducir Cabeceras y Anclajes"}},
};

const char* const kOptionsLabels[] = {"Options", "Options", "Opciones"};

constexpr char kWindowFeatures[] =
    "\",\"ZRProxyCommands\",\"alwaysRaised=yes,dependent=no,hotkeys=no,innerWidth=225,width=255,innerHeight=35,"
    "height=35,titleBar=yes\")";

std::string ScriptHead(bool newWindow, std::string_view title, std::string_view product) {
    std::string page = "<HTML>\n<HEAD>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n<TITLE> ";
    page += title;
    page += " </TITLE>\n</HEAD>\n\n<BODY>\n<SCRIPT LANGUAGE=\"JavaScript\">\n<!-- hide script from old browsers\n\n";
    page += newWindow ? "function OpenURLInOpenerWindow(newURL) {\nwindow.open(newURL)\n}\n\n"
                      : "function OpenURLInOpenerWindow(newURL) {\n\ttop.opener.location.href = newURL;\n}\n\n";
    page += "// end hiding of script -->\n</SCRIPT>\n<NOSCRIPT>\n";
    page += product;
    page += " requires JavaScript to support these commands.\nPlease make sure you are using a browser that supports "
            "JavaScript and that\nJavaScript is enabled.\n</NOSCRIPT>\n\n<A name=\"top\">\n";
    return page;
}

void AppendButtons(std::string& page, std::string_view current, std::string_view address, std::string_view options,
                   int language) {
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const Button& b = kButtons[i];
        const bool isCurrent = EqualsIgnoringCase(current, b.command) || (i == 0 && current.empty());
        const char* label = b.labels[language];
        if (isCurrent) {
            page += "<IMG src=\"http://prxy|";
            page += b.currentImage;
            page += "\" alt=\"";
            page += label;
            page += "\">";
            continue;
        }
        page += "<A href=\"#top\" onClick=\"OpenURLInOpenerWindow('http://";
        page += b.command;
        page += EscapeForScriptInAttribute(address);
        page += "')\"><IMG src=\"http://prxy|";
        page += b.image;
        page += "\" alt=\"";
        page += label;
        page += "\"></A>\n";
    }
    page += "<A href=\"http://ShowOptionsDlg|";
    page += EscapeForAttribute(options);
    page += EscapeForAttribute(address);
    page += "\"><IMG src=\"http://prxy|kOptions.gif\" alt=\"";
    page += kOptionsLabels[language];
    page += "\"></A>\n";
    page += "<A href=\"#top\" onClick=\"OpenURLInOpenerWindow('http://UnTranslated|";
    page += kMakerHomeHost;
    page += "')\"><IMG align=\"top\" src=\"http://prxy|kQuillon.gif\" alt=\"";
    page += kMakerHomeHost;
    page += "\"></A>\n</BODY>\n</HTML>\n";
}

}  // namespace

std::string EscapeForAttribute(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

static void AppendPercent(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
}

std::string EscapeForScriptInAttribute(std::string_view text) {
    std::string script;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            AppendPercent(script, u);  // an address: its bytes as a URL carries them
        } else if (c == '\\' || c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' || u < 0x20) {
            AppendHex(script, u);
        } else {
            script += c;
        }
    }
    // What is left for the attribute holds none of its special characters.
    return script;
}

std::string EscapeForScriptElement(std::string_view text) {
    std::string script;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            AppendPercent(script, u);
        } else if (c == '\\' || c == '\'' || c == '"' || c == '<' || c == '>' || u < 0x20) {
            AppendHex(script, u);
        } else {
            script += c;
        }
    }
    return script;
}

std::string FullTarget(const HTTPMessageHead& request) {
    std::string target = request.GetHost();
    if (request.GetPort() != 80) target += ":" + std::to_string(request.GetPort());
    return target + request.GetPath();
}

bool IsNetscape6(const HTTPMessageHead& request) {
    return request.GetHeader("user-agent").find("Netscape6") != std::string::npos;
}

std::string BuildCommandWindowScript(std::string_view fullTarget) {
    if (StartsWithIgnoringCase(fullTarget, "f|")) return {};
    const std::string call = "msgWindow=window.open(\"http://zrcmd|" + EscapeForScriptElement(fullTarget) + kWindowFeatures;
    return "<SCRIPT Language=\"JavaScript\">\n" + call + "\nfunction onFocus() { var " + call + " }\n</SCRIPT>";
}

std::string BuildPageScript(const HTTPMessageHead& request) {
    if (request.GetHeader("user-agent").find("MSIE") != std::string::npos) return {};
    return BuildCommandWindowScript(FullTarget(request));
}

std::string BuildCommandWindowPage(bool netscape6, std::string_view pageAddress, std::string_view commandPrefix,
                                   PageServerLanguage language) {
    std::string_view current = commandPrefix;
    if (StartsWithIgnoringCase(current, "zrcmd|")) current.remove_prefix(6);
    std::string page = ScriptHead(netscape6, "Quillon Web Translator", "Pennaro V6");
    AppendButtons(page, current, pageAddress, commandPrefix, static_cast<int>(language));
    return page;
}

std::string BuildPageHeader(bool newWindow, std::string_view pageAddress, std::string_view commandText) {
    std::string_view current = commandText;
    if (current.substr(0, 13) == "D2ProxyTrans|") current.remove_prefix(13);
    std::string page = ScriptHead(newWindow, "Pennaro V6HTTP Proxy Translator", "Pennaro V6 HTTP Proxy Translator");
    AppendButtons(page, current, pageAddress, commandText, 0);
    return page;
}

}  // namespace pennaro
