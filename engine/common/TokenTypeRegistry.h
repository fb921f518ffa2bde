#pragma once
// Names of token types. One registry serves the whole process; every module
// that uses token types holds it through TokenTypeRegistryUser, and the
// standard types are registered once, on first use.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pennaro {

class TokenTypeRegistry {
public:
    // An empty registry that knows "Bad" (0) and "EOF" (1).
    TokenTypeRegistry();

    // The number of the name. A new name gets the given number, or the lowest
    // free one when the number is 0. An existing name keeps its number; a number
    // that already has a name keeps its first name while both names answer it.
    int Register(const std::string& name, int number);
    // 0 (which is also "Bad") for a name that is not registered.
    int Lookup(const std::string& name) const;
    // The lowest number from 0 to 255 without a name; 0 when all are taken.
    int NextFreeNumber() const;
    std::optional<std::string> NameOf(int number) const;

    // Types 2 to 42 under their standard names.
    void RegisterStandardTypes();

    // The process-wide registry; exists while it has users.
    static TokenTypeRegistry& Process();
    static void AddUser();
    static void RemoveUser();

private:
    int NextFreeNumberLocked() const;

    mutable std::recursive_mutex mutex_;
    std::map<int, std::string> byNumber_;
    std::map<std::string, int> byName_;
};

// Keeps the process-wide registry alive, with the standard types registered,
// for as long as it lives. Each module that relies on type names has one.
class TokenTypeRegistryUser {
public:
    TokenTypeRegistryUser();
    ~TokenTypeRegistryUser();
    TokenTypeRegistryUser(const TokenTypeRegistryUser&) = delete;
    TokenTypeRegistryUser& operator=(const TokenTypeRegistryUser&) = delete;
};

// Registers types 2 to 42 in the process-wide registry on the first call of
// the process; later calls only count users.
void RegisterStandardTokenTypes();

}  // namespace pennaro
