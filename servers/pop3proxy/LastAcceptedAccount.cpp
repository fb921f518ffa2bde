#include "servers/pop3proxy/LastAcceptedAccount.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <mutex>
#include <stdexcept>
namespace pennaro {

namespace {

const std::array<unsigned char, 32>& ProcessKey() {
    static const std::array<unsigned char, 32> key = [] {
        std::array<unsigned char, 32> made{};
        if (RAND_bytes(made.data(), static_cast<int>(made.size())) != 1) {
            throw std::runtime_error("no random bytes for the account key");
        }
        return made;
    }();
    return key;
}

std::mutex& AccountLock() {
    static std::mutex lock;
    return lock;
}

std::optional<AccountKey>& Account() {
    static std::optional<AccountKey> account;
    return account;
}

}  // namespace

bool AccountKey::operator==(const AccountKey& other) const {
    const bool sameHash = passwordHash.size() == other.passwordHash.size() &&
                          CRYPTO_memcmp(passwordHash.data(), other.passwordHash.data(), passwordHash.size()) == 0;
    return sameHash && user == other.user;
}

AccountKey MakeAccountKey(std::string_view user, std::string_view password) {
    const auto& key = ProcessKey();
    AccountKey made{std::string(user), std::vector<unsigned char>(EVP_MAX_MD_SIZE)};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(password.data()), password.size(), made.passwordHash.data(),
              &length)) {
        throw std::runtime_error("the password hash failed");
    }
    made.passwordHash.resize(length);
    return made;
}

void LastAcceptedAccount::Replace(const AccountKey& key) {
    std::lock_guard guard(AccountLock());
    Account() = key;
}

std::optional<AccountKey> LastAcceptedAccount::Get() {
    std::lock_guard guard(AccountLock());
    return Account();
}

bool LastAcceptedAccount::Matches(std::string_view user, std::string_view password) {
    const AccountKey asked = MakeAccountKey(user, password);
    std::lock_guard guard(AccountLock());
    return Account() && *Account() == asked;
}

void LastAcceptedAccount::Forget() {
    std::lock_guard guard(AccountLock());
    Account().reset();
}

}  // namespace pennaro
