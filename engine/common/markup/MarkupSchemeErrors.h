#pragma once
// Where the markup scheme reader and the markup stages send their messages:
// a severity (2 warning, 3 error), a message code and one text argument. The
// engine's error helper stands behind it; the markup code knows no engine.
#include <string>

namespace pennaro {

class MarkupSchemeErrors {
public:
    virtual ~MarkupSchemeErrors() = default;
    virtual void Report(int severity, int code, const std::u16string& argument) = 0;
};

// The message codes of the reader and the stages.
struct MarkupSchemeMessage {
    static constexpr int kMarkupTooLong = 23;        // severity 2, the SGML tokenizer
    static constexpr int kSchemeNotFound = 27;       // severity 3
    static constexpr int kUnrecognizedInput = 28;    // severity 2
    static constexpr int kShortRead = 29;            // severity 2
    static constexpr int kUnrecognizedAttribute = 30;  // severity 2
    static constexpr int kEmptyAndAtomic = 31;       // severity 2
};

}  // namespace pennaro
