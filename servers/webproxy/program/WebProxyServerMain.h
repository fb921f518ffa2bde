#pragma once
// The web proxy translation server's main (the module entry of
// WebProxyTranslator), and its command-line scan.
#include "platform/com/LocalServerEntry.h"

namespace pennaro {

int WebProxyServerMain(int argc, char** argv);

}  // namespace pennaro
