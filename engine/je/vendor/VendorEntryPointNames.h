#pragma once
// The 34 entry points of the J-to-E translation library, in the order the
// engine binds them.
#include <array>
#include <string_view>

namespace pennaro::je {

inline constexpr std::array<std::string_view, 34> kVendorEntryPointNames = {
    "mtdll_initialize",        "mtdll_terminate",
    "mt_initialize",           "mt_terminate",
    "mt_get_last_error",       "mt_get_err_msg",
    "mt_set_src",              "mt_exc_trans",
    "mt_exc_trans_mx",         "mt_get_twcand_mx",
    "mt_memorize_tw_preference", "mt_dic_show_ex",
    "mt_dic_get_sw_pos_cand",  "mt_dic_create_new_transdic",
    "mt_dump_transdic_ex",     "mt_dic2_show",
    "mt_dic2_add",             "mt_dic2_del",
    "mt_tm_make_tgt",          "mt_exc_trans_and_chktm",
    "mt_set_new_env",          "mt_get_env_value",
    "mt_get_possible_env_value", "mt_create_new_custom",
    "mt_get_src_sent",         "mt_tm_create_new_dic",
    "mt_tm_add",               "mt_tm_del",
    "mt_tm_search_ex",         "mt_tm_file_init",
    "mt_tm_file_close",        "mt_tm_file_process_data",
    "mt_tm_dump",              "mt_tm_find_str_ex",
};

}  // namespace pennaro::je
