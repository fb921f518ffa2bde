#pragma once
// The dictionaries a translation looks words up in: the technical
// dictionaries named by DICT_TECH (in their order), then the system
// dictionary. Each has the tag that its words' dictionary information names:
// "c1" for the system dictionary, "t1", "t2" ... for the technical ones.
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

    // Entries with the key as written form or reading: technical dictionaries
    // first, then the system dictionary, each in index order.
    std::vector<FoundEntry> Find(std::string_view key) const;
    bool Contains(std::string_view key) const;

    // In search order.
    std::vector<const TaggedDictionary*> All() const;

private:
    TaggedDictionary system_;
    std::vector<TaggedDictionary> technical_;
};

}  // namespace pennaro::je
