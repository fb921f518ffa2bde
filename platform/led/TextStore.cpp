#include "platform/led/TextStore.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/led/MarkerMovement.h"

namespace pennaro::Led {

Marker::~Marker() {
    if (fTextStore != nullptr) fTextStore->RemoveMarker(this);
}

void Marker::AboutToUpdateText(const UpdateInfo&) {}
void Marker::DidUpdateText(const UpdateInfo&) {}
void MarkerOwner::AboutToUpdateText(const UpdateInfo&) {}
void MarkerOwner::DidUpdateText(const UpdateInfo&) {}

TextStore::~TextStore() {
    for (Marker* m : fMarkers) {
        if (!IsGone(m)) m->fTextStore = nullptr;
    }
}

std::u16string TextStore::GetText(std::size_t from, std::size_t to) const {
    if (from > to || to > GetLength()) throw std::out_of_range("text range outside the store");
    std::u16string text(to - from, u'\0');
    if (!text.empty()) CopyOut(from, text.size(), text.data());
    return text;
}

bool TextStore::IsGone(const Marker* marker) const {
    return fRemovedDuringNotification.count(marker) != 0;
}

namespace {

// Counts a notification in progress; on the way out (also by an exception)
// the removals it deferred take effect.
class NotificationScope {
public:
    NotificationScope(int& depth, std::function<void()> finish) : depth_(depth), finish_(std::move(finish)) {
        ++depth_;
    }
    ~NotificationScope() {
        if (--depth_ == 0) finish_();
    }

private:
    int& depth_;
    std::function<void()> finish_;
};

}  // namespace

void TextStore::FinishDeferredRemovals() {
    if (fRemovedDuringNotification.empty()) return;
    std::erase_if(fMarkers, [this](Marker* m) { return fRemovedDuringNotification.count(m) != 0; });
    std::erase_if(fOwners, [this](MarkerOwner* o) { return fRemovedDuringNotification.count(o) != 0; });
    fRemovedDuringNotification.clear();
}

void TextStore::Replace(std::size_t from, std::size_t to, std::u16string_view text) {
    if (from > to || to > GetLength()) throw std::out_of_range("replaced range outside the store");
    if (IsNotifying()) throw std::logic_error("a text store cannot be edited while it notifies an edit");
    const UpdateInfo update{from, to, text, true};
    NotificationScope scope(fNotifyDepth, [this] { FinishDeferredRemovals(); });

    std::vector<Marker*> affected;
    for (Marker* m : fMarkers) {
        if (m->fPreRemoved) continue;
        if (IsAffectedByEdit({m->fStart, m->fStart + m->fLength}, from, to, text.size())) {
            affected.push_back(m);
        }
    }
    const std::vector<MarkerOwner*> owners = fOwners;
    for (MarkerOwner* o : owners) {
        if (fRemovedDuringNotification.count(o) == 0) o->AboutToUpdateText(update);
    }
    for (Marker* m : affected) {
        if (!IsGone(m) && !m->fPreRemoved) m->AboutToUpdateText(update);
    }

    ReplaceWithoutUpdate(from, to, text);
    for (Marker* m : fMarkers) {
        if (IsGone(m)) continue;
        const MarkerRange moved = MovedMarkerRange({m->fStart, m->fStart + m->fLength}, from, to, text.size());
        m->fStart = moved.start;
        m->fLength = moved.end - moved.start;
    }

    for (Marker* m : affected) {
        if (!IsGone(m) && !m->fPreRemoved) m->DidUpdateText(update);
    }
    for (MarkerOwner* o : owners) {
        if (fRemovedDuringNotification.count(o) == 0) o->DidUpdateText(update);
    }
}

void TextStore::AddMarker(Marker* marker, std::size_t start, std::size_t length, MarkerOwner* owner) {
    if (marker == nullptr) throw std::invalid_argument("null marker");
    if (marker->fTextStore != nullptr) throw std::logic_error("the marker is in a text store already");
    if (start + length > GetLength() + 1) throw std::out_of_range("marker range outside the store");
    marker->fStart = start;
    marker->fLength = length;
    marker->fOwner = owner;
    marker->fTextStore = this;
    marker->fPreRemoved = false;
    marker->fSerial = fNextSerial++;
    // A marker removed during this notification and added again at the same
    // address is a new entry; the old one still leaves at the end.
    if (fRemovedDuringNotification.erase(marker) != 0) {
        const auto it = std::find(fMarkers.begin(), fMarkers.end(), marker);
        if (it != fMarkers.end()) fMarkers.erase(it);
    }
    fMarkers.push_back(marker);
}

void TextStore::RemoveMarker(Marker* marker) { RemoveMarkers(&marker, 1); }

void TextStore::RemoveMarkers(Marker* const* markers, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (markers[i] == nullptr || markers[i]->fTextStore != this) {
            throw std::logic_error("removing a marker that is not in this text store");
        }
    }
    if (IsNotifying()) {
        for (std::size_t i = 0; i < count; ++i) {
            markers[i]->fTextStore = nullptr;
            fRemovedDuringNotification.insert(markers[i]);
        }
        return;
    }
    std::unordered_set<const Marker*> going(markers, markers + count);
    for (const Marker* m : going) const_cast<Marker*>(m)->fTextStore = nullptr;
    std::erase_if(fMarkers, [&](Marker* m) { return going.count(m) != 0; });
}

void TextStore::PreRemoveMarker(Marker* marker) {
    if (marker == nullptr || marker->fTextStore != this) {
        throw std::logic_error("pre-removing a marker that is not in this text store");
    }
    marker->fPreRemoved = true;
}

void TextStore::SetMarkerRange(Marker* marker, std::size_t start, std::size_t end) {
    if (marker == nullptr || marker->fTextStore != this) throw std::logic_error("marker not in this text store");
    if (start > end || end > GetLength() + 1) throw std::out_of_range("marker range outside the store");
    marker->fStart = start;
    marker->fLength = end - start;
}

void TextStore::SetMarkerStart(Marker* marker, std::size_t start) {
    if (marker == nullptr) throw std::logic_error("null marker");
    SetMarkerRange(marker, start, start + marker->fLength);
}

void TextStore::SetMarkerLength(Marker* marker, std::size_t length) {
    if (marker == nullptr) throw std::logic_error("null marker");
    SetMarkerRange(marker, marker->fStart, marker->fStart + length);
}

bool TextStore::HasMarker(const Marker* marker, std::uint64_t serial) const {
    if (marker == nullptr || IsGone(marker)) return false;
    if (std::find(fMarkers.begin(), fMarkers.end(), marker) == fMarkers.end()) return false;
    return marker->fSerial == serial;
}

void TextStore::AddMarkerOwner(MarkerOwner* owner) {
    if (owner == nullptr) throw std::invalid_argument("null marker owner");
    if (fRemovedDuringNotification.erase(owner) != 0) {
        std::erase(fOwners, owner);
    } else if (std::find(fOwners.begin(), fOwners.end(), owner) != fOwners.end()) {
        throw std::logic_error("the marker owner is registered already");
    }
    fOwners.push_back(owner);
}

void TextStore::RemoveMarkerOwner(MarkerOwner* owner) {
    const auto it = std::find(fOwners.begin(), fOwners.end(), owner);
    if (it == fOwners.end() || fRemovedDuringNotification.count(owner) != 0) {
        throw std::logic_error("removing a marker owner that is not registered");
    }
    if (IsNotifying()) {
        fRemovedDuringNotification.insert(owner);
    } else {
        fOwners.erase(it);
    }
}

void TextStore::CollectAllMarkersInRangeInto(std::size_t from, std::size_t to, const MarkerOwner* owner,
                                             MarkerSink& sink) const {
    // Found first, handed over after: the sink may add or remove markers.
    std::vector<Marker*> found;
    for (Marker* m : fMarkers) {
        if (IsGone(m) || m->fPreRemoved) continue;
        if (owner != nullptr && m->fOwner != owner) continue;
        if (MarkerOverlaps(m->fStart, m->fStart + m->fLength, from, to)) found.push_back(m);
    }
    for (Marker* m : found) sink.Append(m);
}

}  // namespace pennaro::Led
