#include "engine/je/wrapper/VendorBinding.h"

#include <dlfcn.h>

#include <string_view>

#include "engine/je/vendor/VendorEntryPointNames.h"

namespace pennaro::je {
namespace {

// The fields of VendorEntryPoints in the order of kVendorEntryPointNames.
template <typename Visit>
void ForEachEntryPoint(VendorEntryPoints& c, Visit&& visit) {
    visit(c.mtdll_initialize);
    visit(c.mtdll_terminate);
    visit(c.mt_initialize);
    visit(c.mt_terminate);
    visit(c.mt_get_last_error);
    visit(c.mt_get_err_msg);
    visit(c.mt_set_src);
    visit(c.mt_exc_trans);
    visit(c.mt_exc_trans_mx);
    visit(c.mt_get_twcand_mx);
    visit(c.mt_memorize_tw_preference);
    visit(c.mt_dic_show_ex);
    visit(c.mt_dic_get_sw_pos_cand);
    visit(c.mt_dic_create_new_transdic);
    visit(c.mt_dump_transdic_ex);
    visit(c.mt_dic2_show);
    visit(c.mt_dic2_add);
    visit(c.mt_dic2_del);
    visit(c.mt_tm_make_tgt);
    visit(c.mt_exc_trans_and_chktm);
    visit(c.mt_set_new_env);
    visit(c.mt_get_env_value);
    visit(c.mt_get_possible_env_value);
    visit(c.mt_create_new_custom);
    visit(c.mt_get_src_sent);
    visit(c.mt_tm_create_new_dic);
    visit(c.mt_tm_add);
    visit(c.mt_tm_del);
    visit(c.mt_tm_search_ex);
    visit(c.mt_tm_file_init);
    visit(c.mt_tm_file_close);
    visit(c.mt_tm_file_process_data);
    visit(c.mt_tm_dump);
    visit(c.mt_tm_find_str_ex);
}

}  // namespace

std::unique_ptr<VendorBinding> VendorBinding::Load(const std::string& path, std::string* missing) {
    if (missing) missing->clear();
    // The library stays mapped for the life of the process even after it is
    // released: the platform layer linked into it keeps process-wide stores
    // that it never frees.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<VendorBinding> binding(new VendorBinding());
    binding->handle_ = handle;
    std::size_t index = 0;
    bool complete = true;
    ForEachEntryPoint(binding->calls_, [&](auto& field) {
        const std::string name(kVendorEntryPointNames[index++]);
        void* symbol = complete ? dlsym(handle, name.c_str()) : nullptr;
        if (complete && symbol == nullptr) {
            complete = false;
            if (missing) *missing = name;
        }
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(symbol);
    });
    if (!complete) return nullptr;
    return binding;
}

VendorBinding::~VendorBinding() {
    if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace pennaro::je
