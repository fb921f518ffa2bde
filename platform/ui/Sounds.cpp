#include "platform/ui/Sounds.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>

#include "platform/resources/Resources.h"
#include "platform/sync/LastError.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

struct SoundState {
    std::vector<SoundRecord> played;
    std::optional<SoundRecord> playing;
    std::vector<UINT> beeps;
};

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Never destroyed: detached threads may beep at exit.
SoundState& State() {
    static auto* state = new SoundState;
    return *state;
}

bool FileIsThere(const char16_t* name) {
    std::string path;
    struct stat info{};
    return EncodeUtf8(name, path) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SoundIsThere(const char16_t* sound, HMODULE module, DWORD flags) {
    if ((flags & SND_RESOURCE) == SND_RESOURCE) return FindResource(module, ResourceName(sound), u"WAVE") != nullptr;
    if (flags & SND_FILENAME) return FileIsThere(sound);
    // An alias names a sound of the desktop's scheme; there is none here.
    if (flags & SND_ALIAS) return false;
    return FileIsThere(sound);
}

}  // namespace

BOOL PlaySound(const char16_t* sound, HMODULE module, DWORD flags) {
    std::lock_guard guard(Lock());
    SoundState& state = State();
    if (!sound || (flags & SND_PURGE)) {
        state.playing.reset();
        return TRUE;
    }
    if ((flags & SND_MEMORY) && (flags & SND_RESOURCE) != SND_RESOURCE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((flags & SND_LOOP) && !(flags & SND_ASYNC)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((flags & SND_NOSTOP) && state.playing) return FALSE;
    SoundRecord record{sound, flags, SoundIsThere(sound, module, flags)};
    if (!record.found) {
        if (flags & SND_NODEFAULT) return FALSE;
        record.name.clear();  // the default sound stands in
    }
    state.played.push_back(record);
    if (flags & SND_ASYNC) state.playing = record;
    else state.playing.reset();  // played to its end before the call returns
    return TRUE;
}

std::vector<SoundRecord> PlayedSounds() {
    std::lock_guard guard(Lock());
    return State().played;
}

bool SoundPlaying(SoundRecord* playing) {
    std::lock_guard guard(Lock());
    if (State().playing && playing) *playing = *State().playing;
    return State().playing.has_value();
}

void ClearPlayedSounds() {
    std::lock_guard guard(Lock());
    State().played.clear();
    State().playing.reset();
}

BOOL MessageBeep(UINT type) {
    std::lock_guard guard(Lock());
    State().beeps.push_back(type);
    return TRUE;
}

UINT LastMessageBeep() {
    std::lock_guard guard(Lock());
    return State().beeps.empty() ? 0 : State().beeps.back();
}

int MessageBeepCount() {
    std::lock_guard guard(Lock());
    return static_cast<int>(State().beeps.size());
}

}  // namespace pennaro
