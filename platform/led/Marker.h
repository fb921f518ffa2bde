#pragma once
// Markers and their owners: ranges of a text store that follow its edits.
//
// A marker is a client object (a derived class carries the client's data)
// added to one store with a start, a length and an owner. The store holds
// a pointer to it and never owns it; a marker removes itself from its store
// when it is destroyed. A marker's range may reach one position past the
// store's end, so that the end position belongs to some range.
//
// Every edit notifies, in this order: the registered owners, then the
// affected markers (AboutToUpdateText, before anything changes; an
// exception thrown there aborts the edit with nothing changed and reaches
// the caller of the edit); then the edit; then the affected markers, then
// the owners (DidUpdateText). The affected markers are those whose text is
// touched (MarkerMovement.h), not those that only shift.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pennaro::Led {

class TextStore;
class MarkerOwner;

// One replacement of [fReplaceFrom, fReplaceTo) by fTextInserted, in the
// coordinates before the edit.
struct UpdateInfo {
    std::size_t fReplaceFrom = 0;
    std::size_t fReplaceTo = 0;
    std::u16string_view fTextInserted;
    // False for updates that change no characters (kept for style changes).
    bool fRealContentUpdate = true;

    std::size_t InsertedLength() const { return fTextInserted.size(); }
};

class Marker {
public:
    Marker() = default;
    virtual ~Marker();
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    std::size_t GetStart() const { return fStart; }
    std::size_t GetEnd() const { return fStart + fLength; }
    std::size_t GetLength() const { return fLength; }
    MarkerOwner* GetOwner() const { return fOwner; }
    // The store the marker is in; null once it is removed (also when the
    // removal is still deferred by a notification in progress).
    TextStore* PeekAtTextStore() const { return fTextStore; }

    virtual void AboutToUpdateText(const UpdateInfo& update);
    virtual void DidUpdateText(const UpdateInfo& update);

private:
    friend class TextStore;
    std::size_t fStart = 0;
    std::size_t fLength = 0;
    MarkerOwner* fOwner = nullptr;
    TextStore* fTextStore = nullptr;
    std::uint64_t fSerial = 0;  // given by the store on adding; tells apart a reused address
    bool fPreRemoved = false;
};

class MarkerOwner {
public:
    MarkerOwner() = default;
    virtual ~MarkerOwner() = default;
    MarkerOwner(const MarkerOwner&) = delete;
    MarkerOwner& operator=(const MarkerOwner&) = delete;

    // Called for every edit of a store the owner is registered with.
    virtual void AboutToUpdateText(const UpdateInfo& update);
    virtual void DidUpdateText(const UpdateInfo& update);
    // The store the owner's markers live in (null when it has none).
    virtual TextStore* PeekAtTextStore() const { return nullptr; }
};

// Receives the markers a collection finds.
class MarkerSink {
public:
    virtual ~MarkerSink() = default;
    virtual void Append(Marker* marker) = 0;
};

// Whether the marker [start, end) overlaps the range [from, to): they share
// a position, or the marker is empty and lies in [from, to). An empty range
// [p, p) stands for the position p: the markers with start <= p < end, and
// the empty ones at p.
constexpr bool MarkerOverlaps(std::size_t start, std::size_t end, std::size_t from, std::size_t to) {
    if (from == to) return (start <= from && from < end) || (start == end && start == from);
    if (start == end) return from <= start && start < to;
    return start < to && end > from;
}

}  // namespace pennaro::Led
