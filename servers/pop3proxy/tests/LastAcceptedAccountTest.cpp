#include "servers/pop3proxy/LastAcceptedAccount.h"

#include <gtest/gtest.h>

#include "servers/pop3proxy/SecretWipe.h"

namespace pennaro {
namespace {

TEST(LastAcceptedAccount, KeepsAKeyedHashNotThePassword) {
    LastAcceptedAccount::Forget();
    EXPECT_FALSE(LastAcceptedAccount::Get().has_value());
    EXPECT_FALSE(LastAcceptedAccount::Matches("", ""));

    const AccountKey key = MakeAccountKey("reader", "secret words");
    EXPECT_EQ(key.passwordHash.size(), 32u);  // SHA-256
    const std::string hash(key.passwordHash.begin(), key.passwordHash.end());
    EXPECT_EQ(hash.find("secret"), std::string::npos);
    // The same pair gives the same key within the process.
    EXPECT_TRUE(key == MakeAccountKey("reader", "secret words"));

    LastAcceptedAccount::Replace(key);
    const struct {
        const char* user;
        const char* password;
        bool matches;
    } cases[] = {
        {"reader", "secret words", true},
        {"reader", "secret word", false},
        {"reader", "Secret words", false},
        {"Reader", "secret words", false},
        {"other", "secret words", false},
        {"reader", "", false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(LastAcceptedAccount::Matches(row.user, row.password), row.matches) << row.user << "/" << row.password;
    }
    LastAcceptedAccount::Forget();
    EXPECT_FALSE(LastAcceptedAccount::Matches("reader", "secret words"));
}

TEST(SecretWipe, EmptiesTheBuffer) {
    std::string secret = "secret words";
    WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
}

}  // namespace
}  // namespace pennaro
