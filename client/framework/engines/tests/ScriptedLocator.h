#pragma once
// A locator of scripted answers, registered under the locator's ProgID in
// place of the real one, that records what it was asked.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pennaro::testing {

struct ScriptedLocator {
    // GetAllVersionIndependentFullNamesForLanguagePair, for every pair.
    std::vector<std::string> names;
    // GetLatestForVersionIndependentFullName: name -> full name.
    std::map<std::string, std::string> latest;
    // GetAllTranslationEnginesForVersionIndependentFullName, for every name:
    // (full name, major version name) in order.
    std::vector<std::pair<std::string, std::string>> versions;

    // "names <pair>", "latest <name>", "versions <name>".
    std::vector<std::string> asked;
    int created = 0;
    int live = 0;
};

// Serves `script` (which must outlive it) under the locator's ProgID.
class RegisteredScriptedLocator {
  public:
    explicit RegisteredScriptedLocator(ScriptedLocator& script);
    ~RegisteredScriptedLocator();
    RegisteredScriptedLocator(const RegisteredScriptedLocator&) = delete;
    RegisteredScriptedLocator& operator=(const RegisteredScriptedLocator&) = delete;

  private:
    unsigned long cookie_ = 0;
};

}  // namespace pennaro::testing
