// The standard edit control through the edit-control table.
#include "platform/ui/tests/EditControlTable.h"

namespace pennaro {
namespace {

HWND MakeStandardEdit(HWND parent, DWORD style, const char16_t* text, int height) {
    return CreateWindowEx(0, u"Edit", text, style, 10, 10, 300, height, parent, HMENU{100}, HINSTANCE{}, nullptr);
}

INSTANTIATE_TEST_SUITE_P(StandardEdit, EditsTest,
                         ::testing::Values(EditMaker{"Edit", MakeStandardEdit, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pennaro
