// The partition of a store's text into elements (MultiRowTextImager.h).
#include <algorithm>
#include <stdexcept>

#include "platform/led/MultiRowTextImager.h"

namespace pennaro::Led {

using Partition = MultiRowTextImager::MultiRowPartition;
using Element = MultiRowTextImager::PartitionMarker;

void MultiRowTextImager::MultiRowPartitionMarker::DidUpdateText(const UpdateInfo&) {
    if (fPartition != nullptr) fPartition->NoteTouched(this);
}

Partition::MultiRowPartition(TextStore& store) : fTextStore(store) { fTextStore.AddMarkerOwner(this); }

Partition::~MultiRowPartition() {
    std::vector<Marker*> markers;
    for (const auto& e : fElements) markers.push_back(e.get());
    if (!markers.empty()) fTextStore.RemoveMarkers(markers);
    fTextStore.RemoveMarkerOwner(this);
}

void Partition::FinishConstruction() {
    if (!fElements.empty()) return;
    Insert(0, MakeElement(), 0, fTextStore.GetLength() + 1);
    ReexamineAll();
}

std::unique_ptr<Element> Partition::MakeElement() { return std::make_unique<Element>(); }

void Partition::Insert(std::size_t index, std::unique_ptr<Element> element, std::size_t start, std::size_t end) {
    element->fPartition = this;
    fTextStore.AddMarker(element.get(), start, end - start, this);
    fElements.insert(fElements.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
}

std::size_t Partition::IndexOf(const Element* element) const {
    if (element == nullptr) throw std::invalid_argument("null partition element");
    // Starts are in order; elements of equal start (an emptied one) are
    // next to each other.
    auto it = std::lower_bound(fElements.begin(), fElements.end(), element->GetStart(),
                               [](const std::unique_ptr<Element>& e, std::size_t start) { return e->GetStart() < start; });
    for (; it != fElements.end() && (*it)->GetStart() <= element->GetStart(); ++it) {
        if (it->get() == element) return static_cast<std::size_t>(it - fElements.begin());
    }
    const auto found = std::find_if(fElements.begin(), fElements.end(), [&](const auto& e) { return e.get() == element; });
    if (found == fElements.end()) throw std::logic_error("not an element of this partition");
    return static_cast<std::size_t>(found - fElements.begin());
}

Element* Partition::GetPrevious(const Element* element) const {
    const std::size_t i = IndexOf(element);
    return i == 0 ? nullptr : fElements[i - 1].get();
}

Element* Partition::GetNext(const Element* element) const {
    const std::size_t i = IndexOf(element);
    return i + 1 < fElements.size() ? fElements[i + 1].get() : nullptr;
}

Element* Partition::GetElementContainingPosition(std::size_t position) const {
    if (fElements.empty()) throw std::logic_error("the partition has no elements");
    // The last element whose start is at or before the position.
    auto it = std::upper_bound(fElements.begin(), fElements.end(), position,
                               [](std::size_t p, const std::unique_ptr<Element>& e) { return p < e->GetStart(); });
    if (it == fElements.begin()) return fElements.front().get();
    return (it - 1)->get();
}

Element* Partition::Split(Element* element, std::size_t at) {
    const std::size_t index = IndexOf(element);
    const std::size_t start = element->GetStart();
    const std::size_t end = element->GetEnd();
    if (at <= start || at >= end) throw std::out_of_range("a partition element is split inside it");
    fTextStore.SetMarkerRange(element, start, at);
    Insert(index + 1, MakeElement(), at, end);
    Element* added = fElements[index + 1].get();
    if (fWatcher != nullptr) {
        fWatcher->ElementChanged(element);
        fWatcher->ElementChanged(added);
    }
    return added;
}

void Partition::Coalesce(Element* element) {
    const std::size_t index = IndexOf(element);
    if (index + 1 >= fElements.size()) throw std::logic_error("the last partition element has none to join");
    Element* next = fElements[index + 1].get();
    const std::size_t end = next->GetEnd();
    if (fWatcher != nullptr) fWatcher->ElementGoing(next);
    fTextStore.RemoveMarker(next);
    fElements.erase(fElements.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    fTextStore.SetMarkerRange(element, element->GetStart(), end);
    if (fWatcher != nullptr) fWatcher->ElementChanged(element);
}

void Partition::ReexamineAll() {
    for (std::size_t i = 0; i < fElements.size(); ++i) DoUpdatePartitions(fElements[i].get());
}

bool Partition::IsElementEnd(std::size_t, char16_t c) const { return c == u'\n'; }

void Partition::DoUpdatePartitions(Element* element) {
    for (;;) {
        const std::size_t start = element->GetStart();
        const std::size_t textEnd = std::min(element->GetEnd(), fTextStore.GetLength());
        const std::u16string text = fTextStore.GetText(start, textEnd);
        bool split = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t after = start + i + 1;
            if (after < element->GetEnd() && IsElementEnd(start + i, text[i])) {
                element = Split(element, after);
                split = true;
                break;
            }
        }
        if (split) continue;
        if (element == fElements.back().get()) return;
        if (!text.empty() && IsElementEnd(textEnd - 1, text.back())) return;
        Coalesce(element);
    }
}

void Partition::NoteTouched(Element* element) { fTouched.push_back(element); }

void Partition::AboutToUpdateText(const UpdateInfo&) { fTouched.clear(); }

void Partition::DidUpdateText(const UpdateInfo&) {
    // Elements the edit emptied go (never the last, which holds the end).
    for (std::size_t i = 0; i + 1 < fElements.size();) {
        Element* e = fElements[i].get();
        if (e->GetLength() != 0) {
            ++i;
            continue;
        }
        std::erase(fTouched, e);
        if (fWatcher != nullptr) fWatcher->ElementGoing(e);
        fTextStore.RemoveMarker(e);
        fElements.erase(fElements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<Element*> touched;
    touched.swap(fTouched);
    for (Element* e : touched) {
        const bool live = std::any_of(fElements.begin(), fElements.end(), [&](const auto& x) { return x.get() == e; });
        if (!live) continue;  // joined into an earlier one
        if (fWatcher != nullptr) fWatcher->ElementChanged(e);
        DoUpdatePartitions(e);
    }
}

}  // namespace pennaro::Led
