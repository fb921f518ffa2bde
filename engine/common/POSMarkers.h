#pragma once
// The part-of-speech marker tokens that bracket a stretch of text a client
// gave a part of speech: types 43 to 68, a begin (odd) and an end (even) type
// for each gross part of speech (GrossPartsOfSpeech.h), and the user POS code
// each pair stands for.
#include <cstdint>

namespace pennaro {

// Registers "POSNoun" (43) to "EndPOSAdverbPhrase" (68) in the process-wide
// token type registry. Only the first of the process's users registers;
// every user calls it once and lets go with UnregisterPOSMarkerTokenTypes.
void RegisterPOSMarkerTokenTypes();
void UnregisterPOSMarkerTokenTypes();

// Holds the marker names registered for as long as it lives.
class POSMarkerTypesUser {
public:
    POSMarkerTypesUser() { RegisterPOSMarkerTokenTypes(); }
    ~POSMarkerTypesUser() { UnregisterPOSMarkerTokenTypes(); }
    POSMarkerTypesUser(const POSMarkerTypesUser&) = delete;
    POSMarkerTypesUser& operator=(const POSMarkerTypesUser&) = delete;
};

// The user POS code of both markers of a pair; 0x0082 for any other type.
std::uint16_t UserPOSCodeOfMarker(unsigned tokenType);

constexpr bool IsPOSMarker(unsigned tokenType) { return tokenType >= 43 && tokenType <= 68; }
constexpr bool IsPOSMarkerStart(unsigned tokenType) {
    return IsPOSMarker(tokenType) && tokenType % 2 == 1;
}
constexpr bool IsPOSMarkerEnd(unsigned tokenType) {
    return IsPOSMarker(tokenType) && tokenType % 2 == 0;
}

}  // namespace pennaro
