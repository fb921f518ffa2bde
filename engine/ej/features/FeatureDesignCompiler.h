#pragma once
// Reads the feature design's text sources into a feature table:
//  - the design: group types and, under each, its features with their bits,
//    values, patterns and defaults;
//  - the category group types: rules by category name (exact) or name prefix
//    ("VT*"), the longest match winning, giving each category below the
//    design's category count its types for groups 0, 1 and 2;
//  - the built-in free-feature names, one per line, in id order.
// Any fault is reported with its source and line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

struct FeatureDesignSources {
    std::string_view design;
    std::string_view categoryTypes;
    std::string_view freeFeatures;
};

// categoryNames: the category list, in code order.
std::unique_ptr<FeatureTable> CompileFeatureDesign(const FeatureDesignSources& sources,
                                                   const std::vector<std::string>& categoryNames);

}  // namespace pennaro
