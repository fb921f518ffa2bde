// The edit-control table against the text kit's edit window.
#include "KitWindows.h"
#include "platform/ui/tests/EditControlTable.h"

namespace pennaro {
namespace {

HWND MakeKitEdit(HWND parent, DWORD style, const char16_t* text, int height) {
    auto* edit = new testing::KitEdit;
    if (!edit->CreateEx(0, nullptr, text, style, 10, 10, 300, height, parent, HMENU{100})) {
        delete edit;
        return HWND{};
    }
    return edit->m_hWnd;
}

INSTANTIATE_TEST_SUITE_P(KitEdit, EditsTest, ::testing::Values(EditMaker{"KitEdit", MakeKitEdit, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pennaro
