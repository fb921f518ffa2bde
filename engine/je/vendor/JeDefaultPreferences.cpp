#include "engine/je/vendor/JeDefaultPreferences.h"

namespace pennaro::je {

const std::array<JeDefaultPreference, 29> kJeDefaultPreferences = {{
    {"HandleInputEMailPrefixes", "", "1"},
    {"UseLearning", "", "1"},
    {"LearningFile_0", "", "_PENNAROUSER_"},
    {"UseFuzzy", "", "0"},
    {"FuzzyStrength", "", "90"},
    {"MULTIDIC_SRCH_MODE", "MULTIDIC_SRCH_MODE", "Merge_All"},
    {"META_HEADER_FIX", "META_HEADER_FIX", "no"},
    {"PARS_SAHEN", "PARS_SAHEN", "present"},
    {"BCON_DELIM", "BCON_DELIM", "Null"},
    {"SOKUON_MODE", "SOKUON_MODE", "ON3"},
    {"GENE_LIST", "GENE_LIST", "imperative"},
    {"TRAN_NO_SUBJ", "TRAN_NO_SUBJ", "passive"},
    {"GENE_IMP", "GENE_IMP", "do"},
    {"IMP_SUBJ", "IMP_SUBJ", "should"},
    {"TRAN_CST", "TRAN_CST", "make"},
    {"GENE_ARTCL", "GENE_ARTCL", "Default"},
    {"ENGM_COMPN", "ENGM_COMPN", "hyphen"},
    {"TRAN_ABBR", "TRAN_ABBR", "yes"},
    {"TRAN_SAHEN", "TRAN_SAHEN", "verb"},
    {"TRAN_RENGO", "TRAN_RENGO", "noun"},
    {"TRAN_TEIRU_PF", "TRAN_TEIRU_PF", "perfective"},
    {"TRAN_TEIRU_PG", "TRAN_TEIRU_PG", "progressive"},
    {"TRAN_SARETA", "TRAN_SARETA", "past"},
    {"GENE_NADONO", "GENE_NADONO", "such_as"},
    {"ENGM_TITLE_CAP", "ENGM_TITLE_CAP", "head"},
    {"TRAN_NIHA", "TRAN_NIHA", "how"},
    {"TRAN_SAHEN_TITLE", "TRAN_SAHEN_TITLE", "noun"},
    {"KATA_ROMAN", "KATA_ROMAN", "OFF"},
    {"DOCU_KIND", "DOCU_KIND", "Null"},
}};

const JeDefaultPreference* FindVendorDefault(std::string_view vendorName) {
    if (vendorName.empty()) return nullptr;
    for (const JeDefaultPreference& preference : kJeDefaultPreferences)
        if (preference.vendorName == vendorName) return &preference;
    return nullptr;
}

}  // namespace pennaro::je
