// A second process for the tests of what the suite's processes share. It
// does what its arguments say and reports on stdout:
//   register NAME...   print the number of each registered window message
//   format NUMBER      print the clipboard format's name, or "none"
#include <unistd.h>

#include <string>

#include "platform/text/StrictUtf8.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WindowMessages.h"

namespace {

void Say(const std::string& line) {
    const std::string out = line + "\n";
    if (write(STDOUT_FILENO, out.data(), out.size()) < 0) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro;
    if (argc < 3) return 2;
    const std::string command = argv[1];
    if (command == "register") {
        for (int i = 2; i < argc; ++i) {
            std::u16string name;
            if (!DecodeUtf8(argv[i], name)) return 2;
            Say(std::to_string(RegisterWindowMessage(name.c_str())));
        }
        return 0;
    }
    if (command == "format") {
        char16_t name[256] = {};
        const int n = GetClipboardFormatName(static_cast<UINT>(std::stoul(argv[2])), name, 256);
        std::string utf8;
        if (n <= 0 || !EncodeUtf8(std::u16string(name, static_cast<std::size_t>(n)), utf8)) utf8 = "none";
        Say(utf8);
        return 0;
    }
    return 2;
}
