#pragma once
// Sounds. There is no audio device here: what the programs ask to hear is
// recorded, in order, for the tests to read.
//
// PlaySound plays a "WAVE" resource (SND_RESOURCE), a file (SND_FILENAME)
// or a sound alias. Only one sound plays at a time: a new one stops the one
// playing, and a null name (or SND_PURGE) stops it. A synchronous sound has
// ended when the call returns; an asynchronous one plays until the next
// sound, and so does a looped one (SND_LOOP needs SND_ASYNC). SND_NOSTOP
// leaves a playing sound alone and fails.
#include <string>
#include <vector>

#include "platform/resources/ModuleHandle.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_PURGE = 0x0040;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

// FALSE when the sound is not there (a missing resource or file) and
// SND_NODEFAULT is given (else the default sound is recorded, with an empty
// name), for SND_LOOP without SND_ASYNC, for SND_MEMORY (no program plays
// sounds from memory), and for SND_NOSTOP while a sound plays.
BOOL PlaySound(const char16_t* sound, HMODULE module, DWORD flags);

struct SoundRecord {
    std::u16string name;  // as asked; empty for the default sound
    DWORD flags = 0;
    bool found = false;  // the resource or file was there
};
// Every sound played, in order (stops are not sounds).
std::vector<SoundRecord> PlayedSounds();
// The sound playing now: the last asynchronous or looped one, until the
// next sound or a stop.
bool SoundPlaying(SoundRecord* playing = nullptr);
void ClearPlayedSounds();

// Recorded: the beeps asked for, in order (MB_OK, MB_ICON*, 0xFFFFFFFF).
BOOL MessageBeep(UINT type);
UINT LastMessageBeep();
int MessageBeepCount();

}  // namespace pennaro
