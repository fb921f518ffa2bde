#pragma once
// The account that the real server last accepted in a relayed session,
// process-wide and in memory only: the user name and an HMAC-SHA-256 of the
// password under a random key made once per process. The password itself
// is never kept. Safe from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// A user name with its keyed password hash: the key of an account.
struct AccountKey {
    std::string user;
    std::vector<unsigned char> passwordHash;

    // Constant-time in the hash.
    bool operator==(const AccountKey& other) const;
};

// The key of user and password under this process's key.
AccountKey MakeAccountKey(std::string_view user, std::string_view password);

class LastAcceptedAccount {
public:
    static void Replace(const AccountKey& key);
    // nullopt until a relayed login succeeded.
    static std::optional<AccountKey> Get();
    // Whether user and password are the last accepted account.
    static bool Matches(std::string_view user, std::string_view password);
    static void Forget();
};

}  // namespace pennaro
