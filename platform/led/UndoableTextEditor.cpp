#include "platform/led/UndoableTextEditor.h"

#include <memory>
#include <stdexcept>

#include "platform/led/CommandNames.h"

namespace pennaro::Led {
namespace {

class TouchingMarkerSink : public MarkerSink {
public:
    void Append(Marker* marker) override { markers.push_back(marker); }
    std::vector<Marker*> markers;
};

// One replacement, with the text and marker ranges on both sides of it.
class ReplaceCommand : public Command {
public:
    ReplaceCommand(std::u16string name, TextStore& store, std::size_t at, std::u16string before,
                   std::u16string after, MarkerRangeSnapshot rangesBefore, MarkerRangeSnapshot rangesAfter)
        : Command(std::move(name)),
          fStore(store),
          fAt(at),
          fBefore(std::move(before)),
          fAfter(std::move(after)),
          fRangesBefore(std::move(rangesBefore)),
          fRangesAfter(std::move(rangesAfter)) {}

    void UnDo() override {
        Expect(fAfter);
        fStore.Replace(fAt, fAt + fAfter.size(), fBefore);
        fRangesBefore.Restore(fStore);
    }
    void ReDo() override {
        Expect(fBefore);
        fStore.Replace(fAt, fAt + fBefore.size(), fAfter);
        fRangesAfter.Restore(fStore);
    }

private:
    // An edit the history did not see may have moved the text: never replace
    // characters other than the ones the command knows.
    void Expect(const std::u16string& text) const {
        if (fAt + text.size() > fStore.GetLength() || fStore.GetText(fAt, fAt + text.size()) != text) {
            throw std::logic_error("the text no longer matches the undo history");
        }
    }

    TextStore& fStore;
    std::size_t fAt;
    std::u16string fBefore;
    std::u16string fAfter;
    MarkerRangeSnapshot fRangesBefore;
    MarkerRangeSnapshot fRangesAfter;
};

}  // namespace

MarkerRangeSnapshot MarkerRangeSnapshot::Take(const TextStore& store, std::size_t from, std::size_t to) {
    // Touching: overlapping [from - 1, to + 1) covers start <= to && end >= from
    // for non-empty markers; empty ones at from and to are added by the
    // wider range as well.
    TouchingMarkerSink sink;
    store.CollectAllMarkersInRangeInto(from == 0 ? 0 : from - 1, to + 1, nullptr, sink);
    MarkerRangeSnapshot snapshot;
    for (Marker* m : sink.markers) {
        if (m->GetStart() <= to && m->GetEnd() >= from) {
            snapshot.entries.push_back({m, TextStore::SerialOf(*m), m->GetStart(), m->GetEnd()});
        }
    }
    return snapshot;
}

void MarkerRangeSnapshot::Restore(TextStore& store) const {
    const std::size_t limit = store.GetLength() + 1;
    for (const Entry& e : entries) {
        if (!store.HasMarker(e.marker, e.serial)) continue;
        if (e.end > limit) continue;  // cannot happen after an exact undo; never clamp silently
        store.SetMarkerRange(e.marker, e.start, e.end);
    }
}

void UndoableTextEditor::Replace(std::size_t from, std::size_t to, std::u16string_view text,
                                 std::u16string_view commandName) {
    if (fCommandHandler == nullptr) {
        fTextStore.Replace(from, to, text);
        return;
    }
    std::u16string before = fTextStore.GetText(from, to);
    MarkerRangeSnapshot rangesBefore = MarkerRangeSnapshot::Take(fTextStore, from, to);
    fTextStore.Replace(from, to, text);
    MarkerRangeSnapshot rangesAfter = MarkerRangeSnapshot::Take(fTextStore, from, from + text.size());
    fCommandHandler->Post(std::make_unique<ReplaceCommand>(std::u16string(commandName), fTextStore, from,
                                                           std::move(before), std::u16string(text),
                                                           std::move(rangesBefore), std::move(rangesAfter)));
}

void UndoableTextEditor::Type(std::size_t from, std::size_t to, std::u16string_view text) {
    Replace(from, to, text, GetCommandNames().fTypingCommandName);
}

}  // namespace pennaro::Led
