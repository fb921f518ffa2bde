#pragma once
// The translation engine of the proxy's tests: records every input with the
// HTML mode it was given in, answers a marked translation, and can fail
// with any engine result.
#include <mutex>
#include <string>
#include <vector>

#include "servers/mailmodel/EngineTextTranslator.h"

namespace pennaro::testing {

class FakeMailEngine : public MailTranslationEngine {
public:
    struct Input {
        std::string source;
        bool html = false;
    };

    int Translate(const std::string& source, std::int32_t, std::string& result) override {
        std::lock_guard guard(lock_);
        inputs_.push_back({source, html_});
        if (failWith_ < 0) return failWith_;
        // An HTML page comes back with a first line that begins with a dot.
        result = html_ ? ".translated page\n" + source : "JA[" + source + "]";
        return static_cast<int>(result.size());
    }
    void SetHtmlMode(bool on) override {
        std::lock_guard guard(lock_);
        html_ = on;
    }

    void FailWith(int result) {
        std::lock_guard guard(lock_);
        failWith_ = result;
    }
    std::vector<Input> Inputs() const {
        std::lock_guard guard(lock_);
        return inputs_;
    }
    bool HtmlMode() const {
        std::lock_guard guard(lock_);
        return html_;
    }

private:
    mutable std::mutex lock_;
    std::vector<Input> inputs_;
    bool html_ = false;
    int failWith_ = 0;
};

}  // namespace pennaro::testing
