// Says which back end a program chooses at its start: "x11" or "headless".
#include <cstdio>

#include "platform/ui/x11/X11Display.h"

int main() {
    pennaro::x11::ChooseDisplayBackEnd();
    std::printf("%s\n", pennaro::x11::BackEndName().c_str());
    pennaro::x11::CloseX11Display();
    return 0;
}
