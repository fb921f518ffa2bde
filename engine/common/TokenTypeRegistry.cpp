#include "engine/common/TokenTypeRegistry.h"

#include <memory>

namespace pennaro {

namespace {

// Standard names in registration order; "Number" comes twice, as it always
// has, which changes nothing.
struct StandardName {
    const char* name;
    int number;
};
constexpr StandardName kStandardNames[] = {
    {"EndOfSentence", 2},
    {"Separator", 3},
    {"Newline", 4},
    {"Semicolon", 5},
    {"Dash", 6},
    {"NonClosingHyphen", 7},
    {"QuestionMark", 8},
    {"ExclamationMark", 9},
    {"OpenQuote", 10},
    {"CloseQuote", 11},
    {"OpenParen", 12},
    {"CloseParen", 13},
    {"OpenBracket", 14},
    {"CloseBracket", 15},
    {"OpenBrace", 16},
    {"CloseBrace", 17},
    {"Period", 18},
    {"Number", 19},
    {"Bullet", 20},
    {"Space", 21},
    {"Tab", 22},
    {"Word", 23},
    {"Number", 19},
    {"SingleOpenQuote", 24},
    {"SingleCloseQuote", 25},
    {"ContinueSentence", 26},
    {"NumberSequence", 27},
    {"PhoneNumber", 28},
    {"InternetName", 29},
    {"Colon", 30},
    {"IgnoredEndOfSentence", 31},
    {"Minus", 33},
    {"Plus", 34},
    {"UserCancel", 35},
    {"StopTranslating", 36},
    {"StartTranslating", 37},
    {"NoTranslate", 38},
    {"SkippedSent", 39},
    {"TokenBreak", 40},
    {"StartSelectionRegion", 41},
    {"EndSelectionRegion", 42},
};

// The process-wide state lives in a function-local static so that modules
// initialised in any order find it constructed.
struct ProcessState {
    std::mutex mutex;
    int users = 0;
    int standardUsers = 0;
    std::unique_ptr<TokenTypeRegistry> registry;
};

ProcessState& State() {
    static ProcessState state;
    return state;
}

}  // namespace

TokenTypeRegistry::TokenTypeRegistry() {
    Register("Bad", 0);
    Register("EOF", 1);
}

int TokenTypeRegistry::Register(const std::string& name, int number) {
    std::lock_guard lock(mutex_);
    if (auto found = byName_.find(name); found != byName_.end()) return found->second;
    if (number == 0) number = NextFreeNumberLocked();
    byNumber_.emplace(number, name);
    byName_.emplace(name, number);
    return number;
}

int TokenTypeRegistry::Lookup(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = byName_.find(name);
    return found == byName_.end() ? 0 : found->second;
}

int TokenTypeRegistry::NextFreeNumber() const {
    std::lock_guard lock(mutex_);
    return NextFreeNumberLocked();
}

int TokenTypeRegistry::NextFreeNumberLocked() const {
    for (int number = 0; number <= 255; ++number) {
        if (byNumber_.find(number) == byNumber_.end()) return number;
    }
    return 0;
}

std::optional<std::string> TokenTypeRegistry::NameOf(int number) const {
    std::lock_guard lock(mutex_);
    auto found = byNumber_.find(number);
    if (found == byNumber_.end()) return std::nullopt;
    return found->second;
}

void TokenTypeRegistry::RegisterStandardTypes() {
    for (const auto& entry : kStandardNames) Register(entry.name, entry.number);
}

TokenTypeRegistry& TokenTypeRegistry::Process() {
    ProcessState& state = State();
    std::lock_guard lock(state.mutex);
    // A module that asks before any user exists (a static initialiser running
    // early) still gets a registry.
    if (!state.registry) state.registry = std::make_unique<TokenTypeRegistry>();
    return *state.registry;
}

void TokenTypeRegistry::AddUser() {
    ProcessState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.users++ == 0 && !state.registry) {
        state.registry = std::make_unique<TokenTypeRegistry>();
    }
}

void TokenTypeRegistry::RemoveUser() {
    ProcessState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.users > 0 && --state.users == 0) {
        state.registry.reset();
        state.standardUsers = 0;
    }
}

void RegisterStandardTokenTypes() {
    ProcessState& state = State();
    bool first = false;
    {
        std::lock_guard lock(state.mutex);
        first = state.standardUsers++ == 0;
    }
    if (first) TokenTypeRegistry::Process().RegisterStandardTypes();
}

TokenTypeRegistryUser::TokenTypeRegistryUser() {
    TokenTypeRegistry::AddUser();
    RegisterStandardTokenTypes();
}

TokenTypeRegistryUser::~TokenTypeRegistryUser() {
    {
        ProcessState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.standardUsers > 0) --state.standardUsers;
    }
    TokenTypeRegistry::RemoveUser();
}

namespace {
// This library's own hold on the registry.
const TokenTypeRegistryUser kModuleUser;
}  // namespace

}  // namespace pennaro
