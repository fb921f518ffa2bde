#pragma once
// The rectangles of a region, as the window layer keeps them for hit tests.
#include <vector>

#include "platform/ui/Regions.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

using RegionArea = std::vector<RECT>;  // disjoint, none empty

RegionArea Combine(const RegionArea& a, const RegionArea& b, int mode);
bool AreaContains(const RegionArea& area, POINT point);
RECT AreaBox(const RegionArea& area);  // empty for an empty area
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int AreaKind(const RegionArea& area);
// A copy of the region's rectangles; false for an unknown handle.
bool ReadRegion(HRGN region, RegionArea& out);

}  // namespace pennaro::ui_detail
