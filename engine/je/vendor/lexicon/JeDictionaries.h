#pragma once
// The dictionaries a translation looks words up in: the user dictionaries
// named by DICT_USER, the technical dictionaries named by DICT_TECH (each set
// in its order), then the system dictionary. Each has the tag that its words'
// dictionary information names: "c1" for the system dictionary, "t1", "t2"
// ... for the technical ones, "u1", "u2" ... for the user's.
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/lexicon/LexiconIndex.h"

namespace pennaro::je {

struct TaggedDictionary {
    const LexiconIndex* index = nullptr;
    std::string tag;       // "c1", "t1" ...
    std::string code;      // "c" or "t": the dictionary code of its translations
    std::string baseName;  // file name without folder and extension (code page 932)
};

struct FoundEntry {
    LexiconEntry entry;
    const TaggedDictionary* dictionary = nullptr;
};

class JeDictionaries {
public:
    void SetSystem(const LexiconIndex* index, std::string baseName);
    void AddTechnical(const LexiconIndex* index, std::string baseName);
    void ClearTechnical();
    void AddUser(const LexiconIndex* index, std::string baseName);
    void ClearUser();

    // Entries with the key as written form or reading: user, then technical
    // dictionaries, then the system dictionary, each in index order.
    std::vector<FoundEntry> Find(std::string_view key) const;
    bool Contains(std::string_view key) const;

    // In search order.
    std::vector<const TaggedDictionary*> All() const;

private:
    TaggedDictionary system_;
    std::vector<TaggedDictionary> technical_;
    std::vector<TaggedDictionary> user_;
};

}  // namespace pennaro::je
