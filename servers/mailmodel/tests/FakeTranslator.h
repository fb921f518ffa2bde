#pragma once
// A translator for composition tests: the "translation" is the text marked
// with 訳 (narrow) in front, so that it is Japanese and easy to trace.
#include <stdexcept>
#include <string>
#include <vector>

#include "servers/mailmodel/MailTextTranslator.h"

namespace pennaro::testing {

inline const std::string kTranslated = "\x96\xf3";  // 訳

class FakeTranslator : public MailTextTranslator {
public:
    bool TranslateOneText(const std::string& text, std::string& result, bool isHtml) override {
        texts.push_back(text);
        htmlFlags.push_back(isHtml);
        if (throwOnCall) throw std::runtime_error("stopped");
        if (fail) {
            result = failureText;
            return false;
        }
        result = isHtml ? "<p>" + kTranslated + "</p>\r\n" : kTranslated + text;
        return true;
    }

    std::vector<std::string> texts;
    std::vector<bool> htmlFlags;
    bool fail = false;
    bool throwOnCall = false;
    std::string failureText;
};

}  // namespace pennaro::testing
