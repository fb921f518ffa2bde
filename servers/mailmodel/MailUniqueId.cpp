#include "servers/mailmodel/MailUniqueId.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "servers/mailmodel/MD5Digest.h"

namespace pennaro {

std::string MakeMailUniqueId(const void* mail) {
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t serial = counter.fetch_add(1, std::memory_order_relaxed);
    char seed[128];
    std::snprintf(seed, sizeof seed, "%lu.%lld.%d.%llu", static_cast<unsigned long>(std::time(nullptr)),
                  static_cast<long long>(reinterpret_cast<std::intptr_t>(mail)), static_cast<int>(getpid()),
                  static_cast<unsigned long long>(serial));
    char hex[33] = {};
    MD5Digest().HexDigest(seed, hex);
    return std::string(hex, 32);
}

}  // namespace pennaro
