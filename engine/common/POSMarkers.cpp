#include "engine/common/POSMarkers.h"

#include <mutex>
#include <string>

#include "engine/common/GrossPartsOfSpeech.h"
#include "engine/common/TokenTypeRegistry.h"

namespace pennaro {
namespace {

// The kinds in type order: the begin type of kind k is 43 + 2k.
constexpr const char* kKindNames[] = {
    "Noun",        "Verb",       "Adjective",  "Adverb",  "Auxiliary",
    "Conjunction", "Group",      "NounPhrase", "VerbPhrase", "PrepPhrase",
    "Literal",     "AdjPhrase",  "AdverbPhrase",
};
constexpr unsigned kFirstMarker = 43;

struct MarkerUsers {
    std::mutex mutex;
    int count = 0;
};

MarkerUsers& Users() {
    static MarkerUsers users;
    return users;
}

}  // namespace

void RegisterPOSMarkerTokenTypes() {
    MarkerUsers& users = Users();
    std::lock_guard<std::mutex> lock(users.mutex);
    if (users.count++ > 0) return;
    TokenTypeRegistry::AddUser();
    TokenTypeRegistry& registry = TokenTypeRegistry::Process();
    int number = kFirstMarker;
    for (const char* kind : kKindNames) {
        registry.Register(std::string("POS") + kind, number++);
        registry.Register(std::string("EndPOS") + kind, number++);
    }
}

void UnregisterPOSMarkerTokenTypes() {
    MarkerUsers& users = Users();
    std::lock_guard<std::mutex> lock(users.mutex);
    if (users.count == 0 || --users.count > 0) return;
    TokenTypeRegistry::RemoveUser();
}

std::uint16_t UserPOSCodeOfMarker(unsigned tokenType) {
    if (!IsPOSMarker(tokenType)) return 0x0082;
    const unsigned begin = IsPOSMarkerStart(tokenType) ? tokenType : tokenType - 1;
    for (const GrossPOSName& row : GrossPOSNames()) {
        if (row.beginMarker == begin) return row.code;
    }
    return 0x0082;
}

}  // namespace pennaro
