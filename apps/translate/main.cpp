// pennaro-translate: English to Japanese, a line at a time.
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "apps/translate/ErrorLines.h"
#include "apps/translate/TranslateFilter.h"
#include "apps/translate/TranslateReport.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationOptions.h"

int main(int argc, char** argv) {
    using namespace pennaro;
    TranslateArguments arguments;
    try {
        arguments = ParseTranslateArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "pennaro-translate: " << e.what() << '\n' << kTranslateUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kTranslateUsage;
        return 0;
    }
    if (arguments.version) {
        std::cout << TranslateVersionText();
        return 0;
    }
    try {
        // The engine's default preference set decoded, with the files the
        // switches name; its failures are reported as the engine reports them.
        const auto prefs = DecodeHostPreferences(
            {arguments.dictionaries, arguments.userDictionaries}, MakeErrorLines(std::cerr).Get());
        const CoreData data(*SharedCoreTables(PathsFor(arguments, ProgramFolder())),
                            prefs->options.dictionaries);
        DefaultTranslation defaults = TranslationOptionsFrom(prefs->options);
        if (arguments.politeness) defaults.options.politenessCode = *arguments.politeness;
        if (arguments.properNouns) defaults.options.properNounMode = *arguments.properNouns;
        LineTranslator translator(data, defaults);
        TranslateReport reportLines(std::cerr);
        TranslateReport* report = arguments.report ? &reportLines : nullptr;
        if (arguments.inputs.empty()) arguments.inputs.push_back({TranslateInput::Kind::File, "-"});
        for (const TranslateInput& input : arguments.inputs) {
            if (input.kind == TranslateInput::Kind::Text && input.value.empty()) {
                std::cout << '\n';  // an empty text is an empty line
                if (report) report->NextLine();
            } else if (input.kind == TranslateInput::Kind::Text) {
                std::istringstream text(input.value);
                RunTranslateFilter(text, std::cout, std::cerr, translator, arguments.align, report);
            } else if (input.value == "-") {
                RunTranslateFilter(std::cin, std::cout, std::cerr, translator, arguments.align, report);
            } else {
                std::ifstream file(input.value, std::ios::binary);
                if (!file) {
                    std::cerr << "pennaro-translate: cannot read " << input.value << '\n';
                    return 1;
                }
                RunTranslateFilter(file, std::cout, std::cerr, translator, arguments.align, report);
            }
        }
        if (report) report->Summary();
    } catch (const CoreDataError& e) {
        std::cerr << "pennaro-translate: " << e.what() << '\n';
        return 1;
    } catch (long) {
        return 1;  // reported
    }
    return std::cout ? 0 : 1;
}
