#pragma once
// The command-line switches of the web translation servers' programs.
namespace pennaro {

enum class ProxySwitch { Serve, RegServer, UnregServer, Startup };

// The arguments after the program, joined by blanks, are searched for "-"
// and "/"; the rest of the line after one, without regard to case, is
// compared with "UnregServer", "RegServer" and "Startup", and the first
// exact match counts. So a switch counts only as the last thing on the
// line ("/RegServer extra" serves), and "/RegServer /Startup" starts with
// the proxy on.
ProxySwitch ScanProxySwitch(int argc, char** argv);

}  // namespace pennaro
