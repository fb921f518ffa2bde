// ejalternates: the alternate words of one word of a translated sentence.
#include <iostream>
#include <stdexcept>

#include "tools/ejalternates/AlternatesCommand.h"

int main(int argc, char** argv) {
    using namespace pennaro;
    AlternatesArguments arguments;
    try {
        arguments = ParseAlternatesArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "ejalternates: " << e.what() << '\n' << kAlternatesUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kAlternatesUsage;
        return 0;
    }
    return RunAlternates(arguments, std::cout, std::cerr);
}
