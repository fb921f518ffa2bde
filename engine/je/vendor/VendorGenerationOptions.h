#pragma once
// The generation options of a context's environment (GENE_ARTCL, IMP_SUBJ,
// GENE_IMP, TRAN_NO_SUBJ, TRAN_TEIRU_PG, TRAN_TEIRU_PF, TRAN_SARETA,
// ENGM_TITLE_CAP, TRAN_CST, BCON_DELIM, GENE_LIST); a value the environment
// lacks reads as the default. The options without effect are listed beside
// the code with the reason.
#include "engine/je/vendor/VendorEnvironment.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"

namespace pennaro::je {

GenerationOptions GenerationOptionsOf(const VendorEnvironment& environment);

}  // namespace pennaro::je
