#include "servers/pop3proxy/SecretWipe.h"

#include <openssl/crypto.h>

namespace pennaro {

void WipeSecret(std::string& secret) {
    // Cleansing is never optimised away, unlike a plain fill of a dying buffer.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace pennaro
