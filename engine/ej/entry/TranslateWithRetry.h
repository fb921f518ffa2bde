#pragma once
// One sentence's translation attempts. With a parse effort limit of 0 the
// first attempt runs without the fallback option; when it fails (or hits an
// analysis limit) a second attempt runs with the fallback option back and the
// limit 25, and its result is final. With any other limit one attempt decides.
#include <functional>

namespace pennaro {

struct TranslatorOptions;

inline constexpr unsigned kRetryEffortLimit = 25;

// The attempt reads the options as they stand when it is called. Exceptions
// of an attempt count as its failure. The options are as before on return.
bool TranslateWithRetry(TranslatorOptions& options, const std::function<bool()>& attempt);

}  // namespace pennaro
