/*
 * Turns a class id and the configuration folder into the bus name and object path under which a
 * class is found; nothing is stored, so equal inputs give equal text in the server and in its
 * client.
 */
#include "platform/com/bus/ClassNames.h"

#include <cstdint>
#include <cstdio>

#include "platform/files/SuitePaths.h"

namespace pennaro::bus {

namespace {

std::string ClassIdDigits(REFCLSID clsid) {
    char text[33];
    // 32 digits and the terminating zero: {00000001-0000-0000-C000-000000000046} gives
    // 0000000100000000C000000000000046.
    std::snprintf(text, sizeof text, "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(clsid.Data1), static_cast<unsigned>(clsid.Data2),
                  static_cast<unsigned>(clsid.Data3), clsid.Data4[0], clsid.Data4[1], clsid.Data4[2],
                  clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return text;
}

}  // namespace

std::string InstallationDigest() {
    // FNV-1a over the folder's bytes: names only need to differ between
    // installations, not resist anyone.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : ConfigFolder()) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The letters i and C keep a name element from starting with a digit, which D-Bus forbids.
std::string ClassBusName(REFCLSID clsid) { return "org.pennaro.i" + InstallationDigest() + ".C" + ClassIdDigits(clsid); }

std::string ClassObjectPath(REFCLSID clsid) { return "/class/" + ClassIdDigits(clsid); }

}  // namespace pennaro::bus
