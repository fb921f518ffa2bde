#pragma once
// Static splitter windows: panes in rows and columns separated by bars
// that the user drags. Each row (and column) has an ideal and a minimum
// size; the layout gives each row its ideal size, in order, the last row
// what is left; rows lie kSplitterGap apart (the bar between them). A drag
// of a bar sets the ideal size of the row (or column) before it, never
// below its minimum. Panes are children with ids from AFX_IDW_PANE_FIRST:
// IdFromRowCol(row, col) = AFX_IDW_PANE_FIRST + row * 16 + col.
//
// HitTest numbers the bars as the programs expect: vSplitterBar1 (101) is
// the bar below row 0, hSplitterBar1 (201) the bar right of column 0.
#include <vector>

#include "platform/mfc/Frame.h"

namespace pennaro {

inline constexpr int kSplitterGap = 7;

struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
};

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum HitTestValue {
        noHit = 0,
        vSplitterBar1 = 101,
        hSplitterBar1 = 201,
        splitterIntersection1 = 301,
    };

    CSplitterWnd() = default;

    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
    BOOL IsChildPane(CWnd* window, int* row, int* column) const;
    // The pane with the focus (its row and column), or null.
    CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    void SetActivePane(int row, int column, CWnd* window = nullptr);

    // Lays the panes out from the rows' and columns' sizes.
    virtual void RecalcLayout();
    virtual int HitTest(CPoint point) const;
    // The drag of a bar: started over it, followed, and ended (accepted on
    // the button's release, dropped on Escape or a lost capture).
    virtual void StartTracking(int hit);
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);
    virtual void OnInvertTracker(const CRect& rect);

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_columns;
    int m_htTrack = noHit;  // the bar being dragged
    BOOL m_bTracking = FALSE;
    CRect m_rectTracker;    // where the dragged bar is drawn now
    CPoint m_ptTrackOffset;

protected:
    // Where the bar after row (or column) `index` lies.
    CRect BarRect(bool rowBar, int index) const;
    static void Lay(std::vector<CRowColInfo>& infos, int available);
};

}  // namespace pennaro
