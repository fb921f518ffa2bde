#pragma once
// The proxy's engine pair and translation style, stored per user under
// HKCU\Software\Quillon Corp.\PennaroV6\NQPop3ProxyServer as "EnginePair"
// (default "English to Japanese") and "EnginePref" (default empty): read
// once at the program's start, handed to the running proxy, written back
// when the program ends cleanly. And the RunControl value the tray's Exit
// writes.
#include <string>

namespace pennaro {

inline constexpr const char* kDefaultEnginePair = "English to Japanese";

struct EngineChoice {
    std::string enginePair = kDefaultEnginePair;
    std::string enginePref;
};

// Each value is read into a buffer of 256 bytes, whatever its registry type:
// one that does not fit with its terminator (more than 255 bytes), or that
// cannot be read, gives the default; so does an empty pair.
EngineChoice ReadEngineChoice();
// Writes both as REG_SZ (the key made when missing); nothing when the key
// can be neither opened nor made.
void WriteEngineChoice(const EngineChoice& choice);

// HKCU\Software\Quillon Corp.\PennaroV6\RunControl, the named REG_DWORD: 1
// when flag is 1, else 0. Whether it was written.
bool WriteRunControl(const char* valueName, int flag);

}  // namespace pennaro
