#pragma once
// Where the suite writes. PENNARO_HOME, when set, relocates everything under
// one folder (config/, data/, run/); otherwise the XDG defaults apply.
#include <string>

namespace pennaro {

// Registry hives: $PENNARO_HOME/config, else $XDG_CONFIG_HOME/pennaro, else ~/.config/pennaro.
std::string ConfigFolder();

// Default user data root: $PENNARO_HOME/data, else $XDG_DATA_HOME/pennaro,
// else ~/.local/share/pennaro.
std::string UserDataFolder();

// Named objects and sockets: $PENNARO_HOME/run, else $XDG_RUNTIME_DIR/pennaro,
// else a private folder /tmp/pennaro-<uid>.
std::string RuntimeFolder();

// Creates the folder and its parents when missing (mode 0700 for new ones);
// returns the path. Throws std::system_error when it cannot be created.
const std::string& EnsureFolder(const std::string& path);

}  // namespace pennaro
