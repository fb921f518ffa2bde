#pragma once
// Layout in partition elements and rows.
//
// A partition cuts the text into elements: abutting markers from 0 to one
// past the end (the last element holds the end position). By default an
// element is a paragraph: it ends after a line feed. A derived partition
// splits and joins elements at boundaries of its own (DoUpdatePartitions)
// and is asked to look again at the elements an edit touched.
//
// Each element is laid out as one or more rows (BreakElementIntoRows); an
// element's rows and their heights are computed once (FillCache) and kept
// until the element's text changes or its rows are invalidated, so an edit
// costs the layout of the elements it touched only. The last row of an
// element may carry extra space below it (CalculateInterLineSpace).
//
// Style markers (StyledTextImager.h) measure and draw the runs they cover;
// a row is as high as its runs need.
//
// Hooks for derived imagers: MeasureSegmentWidth (character extents; may
// give chosen characters zero width), GetTabStopList, MeasureRowHeight,
// CalculateInterLineSpace, ComputeRelativePosition (caret movement) and
// GetCharAtWindowLocation (position at a point). Horizontally, text starts
// at the window rectangle's left plus the row's left offset; there is no
// horizontal scrolling.
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/led/StyledTextImager.h"

namespace pennaro::Led {

// Tab stops, in pixels from a row's text origin.
class TabStopList {
public:
    virtual ~TabStopList() = default;
    // The first stop strictly after `x`.
    virtual Distance ComputeTabStopAfterPosition(Distance x) const = 0;
};

class StandardTabStopList : public TabStopList {
public:
    explicit StandardTabStopList(Distance every = 48) : fEvery(every > 0 ? every : 1) {}
    Distance ComputeTabStopAfterPosition(Distance x) const override { return (x / fEvery + 1) * fEvery; }

private:
    Distance fEvery;
};

class MultiRowTextImager : public StyledTextImager {
public:
    class MultiRowPartition;

    class MultiRowPartitionMarker : public Marker {
    public:
        void DidUpdateText(const UpdateInfo& update) override;
        MultiRowPartition* GetPartition() const { return fPartition; }

    private:
        friend class MultiRowPartition;
        MultiRowPartition* fPartition = nullptr;
    };
    using PartitionMarker = MultiRowPartitionMarker;

    // Hears of elements whose rows are no longer right.
    class PartitionWatcher {
    public:
        virtual ~PartitionWatcher() = default;
        virtual void ElementChanged(PartitionMarker* element) = 0;
        // Before the element is deleted.
        virtual void ElementGoing(PartitionMarker* element) = 0;
    };

    class MultiRowPartition : public MarkerOwner {
    public:
        explicit MultiRowPartition(TextStore& store);
        ~MultiRowPartition() override;
        // Builds the elements of the current text (after construction, so that
        // the derived class's hooks are in place).
        void FinishConstruction();

        TextStore* PeekAtTextStore() const override { return &fTextStore; }
        TextStore& GetTextStore() const { return fTextStore; }
        void SetWatcher(PartitionWatcher* watcher) { fWatcher = watcher; }

        std::size_t GetElementCount() const { return fElements.size(); }
        PartitionMarker* GetElement(std::size_t index) const { return fElements.at(index).get(); }
        std::size_t IndexOf(const PartitionMarker* element) const;
        PartitionMarker* GetFirstElement() const { return fElements.front().get(); }
        PartitionMarker* GetLastElement() const { return fElements.back().get(); }
        PartitionMarker* GetPrevious(const PartitionMarker* element) const;  // null at the first
        PartitionMarker* GetNext(const PartitionMarker* element) const;      // null at the last
        // The element holding `position` (0 to the store's end).
        PartitionMarker* GetElementContainingPosition(std::size_t position) const;

        // Cuts the element at `at` (start < at < end); the new element
        // [at, end) follows it and is answered.
        PartitionMarker* Split(PartitionMarker* element, std::size_t at);
        // Joins the element with the next one (which must exist).
        void Coalesce(PartitionMarker* element);
        // Examines every element again (DoUpdatePartitions on each in order).
        void ReexamineAll();
        // Examines one element again.
        void Reexamine(PartitionMarker* element) { DoUpdatePartitions(element); }

        void AboutToUpdateText(const UpdateInfo& update) override;
        void DidUpdateText(const UpdateInfo& update) override;

    protected:
        // Splits the element after every character that ends an element
        // (IsElementEnd) inside it, then joins it with the next while its
        // last character does not end an element.
        virtual void DoUpdatePartitions(PartitionMarker* element);
        // Default: a line feed.
        virtual bool IsElementEnd(std::size_t position, char16_t c) const;
        virtual std::unique_ptr<PartitionMarker> MakeElement();

    private:
        friend class MultiRowPartitionMarker;
        void NoteTouched(PartitionMarker* element);
        void Insert(std::size_t index, std::unique_ptr<PartitionMarker> element, std::size_t start, std::size_t end);

        TextStore& fTextStore;
        std::vector<std::unique_ptr<PartitionMarker>> fElements;
        std::vector<PartitionMarker*> fTouched;
        PartitionWatcher* fWatcher = nullptr;
    };

    struct RowReference {
        PartitionMarker* element = nullptr;
        std::size_t subRow = 0;
        friend bool operator==(const RowReference&, const RowReference&) = default;
    };

    struct RowInfo {
        std::size_t start = 0;
        std::size_t end = 0;  // the next row's start (the text end for the last row)
        Distance height = 0;
        Distance interLineSpace = 0;  // extra space below the row
    };

    MultiRowTextImager();
    ~MultiRowTextImager() override;

    // Default: a line-based partition, made when a store is gained.
    // Replacing it lays everything out again.
    void SetPartition(std::shared_ptr<MultiRowPartition> partition);
    MultiRowPartition& GetPartition() const;
    virtual std::shared_ptr<MultiRowPartition> MakeDefaultPartition();

    // Rows.
    std::size_t GetRowCount();
    RowReference GetIthRowReference(std::size_t row);
    std::size_t GetRowNumber(const RowReference& row);
    bool GetNextRowReference(RowReference& row);
    bool GetPreviousRowReference(RowReference& row);
    RowReference GetRowReferenceContainingPosition(std::size_t position);
    std::size_t GetRowContainingPosition(std::size_t position) { return GetRowNumber(GetRowReferenceContainingPosition(position)); }
    std::size_t GetStartOfRow(const RowReference& row);
    std::size_t GetEndOfRow(const RowReference& row);
    std::size_t GetRowsInElement(PartitionMarker* element);
    Distance GetRowHeight(const RowReference& row);
    Distance GetInterLineSpace(const RowReference& row);
    RowInfo GetRowInfo(const RowReference& row);
    // The rows from the first row in the window, as many as the window shows.
    std::vector<RowInfo> GetRowsInWindowInfo();
    RowReference GetTopRowReferenceInWindow();
    // Heights include each row's extra space.
    Distance GetHeightOfRows(std::size_t firstRow, std::size_t count);
    Distance GetHeightOfAllRows();

    // Row caches.
    void InvalidateElement(PartitionMarker* element);
    void InvalidateAllCaches();

    std::size_t GetTopRowInWindow() override;
    void SetTopRowInWindow(std::size_t row, UpdateMode mode = eDefaultUpdate) override;
    void SetTopRowInWindow(const RowReference& row, UpdateMode mode = eDefaultUpdate);
    std::size_t GetRowsInWindow() override;
    Distance GetRowHeightOfRow(std::size_t row) override { return GetRowHeight(GetIthRowReference(row)); }
    std::size_t GetCharAtWindowLocation(POINT where) override;
    RECT GetCharWindowLocation(std::size_t position) override;
    RECT GetTextWindowBoundingRect(std::size_t from, std::size_t to) override;
    RECT CalculateCaretRect(std::size_t position) override;
    void ScrollSoShowing(std::size_t from, std::size_t to, UpdateMode mode = eDefaultUpdate) override;
    void Draw(HDC dc) override;

    enum class Direction { eBackward, eForward };
    enum class MovementUnit { eByCharacter, eByRow };
    // Caret movement: a character (a surrogate pair is one) or a row up or
    // down (keeping the horizontal place as near as the row allows).
    virtual std::size_t ComputeRelativePosition(std::size_t from, Direction direction, MovementUnit unit);
    std::size_t FindNextCharacter(std::size_t position) const;
    std::size_t FindPreviousCharacter(std::size_t position) const;

    // Extents after each character of [from, to) measured from `from`
    // (results has to - from entries). Default: run by run (style
    // markers, else the default font's widths); tabs up to the next stop;
    // line feeds and carriage returns zero wide.
    virtual void MeasureSegmentWidth(std::size_t from, std::size_t to, const char16_t* text, Distance* results);
    Distance TabStopAfter(std::size_t position, Distance x) const override;

protected:
    virtual const TabStopList& GetTabStopList(std::size_t containingPosition);
    // Where the element's rows begin: rowStarts gets each row's start
    // (absolute positions; the first is the element's start). Default: one row.
    virtual void BreakElementIntoRows(PartitionMarker* element, std::vector<std::size_t>& rowStarts);
    virtual Distance MeasureRowHeight(PartitionMarker* element, std::size_t rowStart, std::size_t rowEnd);
    // Extra space below the element's last row. Default 0. Asked once the
    // element's rows are known (it may read them) and kept with them.
    virtual Distance CalculateInterLineSpace(PartitionMarker* element);
    // Left offset of a row's text inside the window rectangle.
    virtual Distance GetRowLeftOffset(const RowReference& row);

    struct ElementCache {
        std::vector<std::size_t> rowOffsets;  // from the element's start
        std::vector<Distance> rowHeights;
        std::optional<Distance> interLineSpace;  // asked for when first needed
    };
    // Computes an element's rows; called once per element until it is
    // invalidated.
    virtual void FillCache(PartitionMarker* element, ElementCache& cache);

    // Drawing hooks: the background of the window, a row's text, the extra
    // space below a row.
    virtual void EraseBackground(HDC dc, const RECT& area);
    virtual void DrawRow(HDC dc, const RowReference& row, const RECT& rowRect);
    virtual void DrawInterLineSpace(HDC dc, const RowReference& row, const RECT& spaceRect);
    // The visible text end of a row: without a final line feed or carriage return.
    std::size_t GetRowTextEnd(const RowReference& row);
    // The extents of the row's characters from its start.
    std::vector<Distance> MeasureRow(const RowReference& row);

    void HookLosingTextStore() override;
    void HookGainedNewTextStore() override;
    void WindowRectChanged(const RECT& previous) override;
    void DefaultFontChanged() override { InvalidateAllCaches(); }

private:
    class Watcher;
    const ElementCache& CacheFor(PartitionMarker* element);
    Distance RowTop(const RowReference& row);  // relative to the window rectangle's top
    void AttachPartition(std::shared_ptr<MultiRowPartition> partition);
    void DetachPartition();

    std::shared_ptr<MultiRowPartition> fPartition;
    std::unique_ptr<Watcher> fWatcher;
    std::unordered_map<const PartitionMarker*, ElementCache> fCaches;
    Marker fTopRow;  // an empty marker at the first row's start
    StandardTabStopList fDefaultTabStops;
};

}  // namespace pennaro::Led
