#pragma once
// Text stores: UTF-16 text (NUL is an ordinary character) with markers.
// The base class keeps the markers and their owners and runs the update
// protocol of Marker.h around every edit; derived classes keep the
// characters (ChunkedArrayTextStore, SimpleTextStore).
//
// Removal during a notification: a marker (or an owner) removed while the
// store is notifying an edit leaves at once as far as its clients see (its
// PeekAtTextStore is null, it hears nothing more, collections skip it) and
// leaves the store's table when the notification ends. The store never
// touches a removed marker again, so its client may delete it right after
// the removal call.
//
// An edit begun while the store is notifying is refused (std::logic_error).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/led/Marker.h"

namespace pennaro::Led {

class TextStore {
public:
    TextStore() = default;
    virtual ~TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    virtual std::size_t GetLength() const = 0;
    std::size_t GetEnd() const { return GetLength(); }
    // Copies `count` characters from `from`; the range must lie in the text
    // (std::out_of_range otherwise).
    virtual void CopyOut(std::size_t from, std::size_t count, char16_t* buffer) const = 0;
    std::u16string GetText(std::size_t from, std::size_t to) const;
    std::u16string GetAllText() const { return GetText(0, GetLength()); }

    // Replaces [from, to) by `text` with the full update protocol. from <= to
    // <= length (std::out_of_range otherwise). An exception from an
    // AboutToUpdateText leaves the text and every marker unchanged.
    void Replace(std::size_t from, std::size_t to, std::u16string_view text);

    // Markers. `start + length` may be one past the end. Adding a marker that
    // is in a store already is refused (std::logic_error).
    void AddMarker(Marker* marker, std::size_t start, std::size_t length, MarkerOwner* owner);
    void RemoveMarker(Marker* marker);
    void RemoveMarkers(Marker* const* markers, std::size_t count);
    void RemoveMarkers(const std::vector<Marker*>& markers) { RemoveMarkers(markers.data(), markers.size()); }
    // Announces a coming removal: the marker hears no more updates and is
    // left out of collections; it stays in the table until removed.
    void PreRemoveMarker(Marker* marker);
    void SetMarkerRange(Marker* marker, std::size_t start, std::size_t end);
    void SetMarkerStart(Marker* marker, std::size_t start);  // keeps the length
    void SetMarkerLength(Marker* marker, std::size_t length);
    std::size_t GetMarkerCount() const { return fMarkers.size(); }
    // Whether `marker` is in this store and is the same one it was when its
    // serial was read (an address may be reused by a later marker).
    bool HasMarker(const Marker* marker, std::uint64_t serial) const;
    static std::uint64_t SerialOf(const Marker& marker) { return marker.fSerial; }

    void AddMarkerOwner(MarkerOwner* owner);
    void RemoveMarkerOwner(MarkerOwner* owner);
    const std::vector<MarkerOwner*>& GetMarkerOwners() const { return fOwners; }

    // Every marker overlapping [from, to) (MarkerOverlaps), in the order of
    // adding, whose owner is `owner` (any owner when null).
    void CollectAllMarkersInRangeInto(std::size_t from, std::size_t to, const MarkerOwner* owner,
                                      MarkerSink& sink) const;

    bool IsNotifying() const { return fNotifyDepth > 0; }

protected:
    // Replaces the characters only.
    virtual void ReplaceWithoutUpdate(std::size_t from, std::size_t to, std::u16string_view text) = 0;

private:
    bool IsGone(const Marker* marker) const;
    void FinishDeferredRemovals();

    std::vector<Marker*> fMarkers;
    std::vector<MarkerOwner*> fOwners;
    std::unordered_set<const void*> fRemovedDuringNotification;
    int fNotifyDepth = 0;
    std::uint64_t fNextSerial = 1;
};

// Collects into a vector.
class VectorMarkerSink : public MarkerSink {
public:
    void Append(Marker* marker) override { fMarkers.push_back(marker); }
    std::vector<Marker*> fMarkers;
};

// Collects the markers of one class (and its subclasses).
template <typename MARKER>
class MarkersOfATypeMarkerSink : public MarkerSink {
public:
    void Append(Marker* marker) override {
        if (auto* m = dynamic_cast<MARKER*>(marker)) fResult.push_back(m);
    }
    std::vector<MARKER*> fResult;
};

// The markers of one class that hold `position` (start <= position < end,
// or empty at it), owned by `owner` (any when null).
template <typename MARKER>
std::vector<MARKER*> MarkersOfATypeAt(const TextStore& store, std::size_t position, const MarkerOwner* owner) {
    MarkersOfATypeMarkerSink<MARKER> sink;
    store.CollectAllMarkersInRangeInto(position, position, owner, sink);
    return std::move(sink.fResult);
}

}  // namespace pennaro::Led
