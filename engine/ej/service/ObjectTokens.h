#pragma once
// Process-wide table of 32-bit tokens for live objects, so that an object can
// name itself to other processes without giving out its address (which does
// not fit 32 bits and must not leave the process). Token 0 is never issued; a
// token is not reused while its object is registered.
#include <cstdint>

namespace pennaro {

class ObjectTokens {
  public:
    // A new token for `object`.
    static std::uint32_t Register(void* object);
    // Forgets the token; unknown tokens are ignored.
    static void Unregister(std::uint32_t token);
    // The object registered under `token`, or null. The caller must hold a
    // reference to the object it looks for (the table holds none).
    static void* Find(std::uint32_t token);
};

}  // namespace pennaro
