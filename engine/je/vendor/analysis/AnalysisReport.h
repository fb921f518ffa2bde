#pragma once
// A readable account (UTF-8) of what the analysis saw in a sentence: its
// words with their labels and mecab's data, its chunks with head, particle
// and attachment, and each predicate's features. For developers.
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/Bunsetsu.h"

namespace pennaro::je {

std::string PredicateFeatureNames(const PredicateFeatures& features);

std::string DescribeAnalysis(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks);

}  // namespace pennaro::je
