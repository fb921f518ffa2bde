// A library loaded as in-process servers are shares its host's windows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

TEST(ServerLibraries, AWindowMadeByALoadedLibraryIsFoundByTheHost) {
    void* library = dlopen(UI_TEST_SERVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto make = reinterpret_cast<std::uint64_t (*)()>(dlsym(library, "MakeServerWindow"));
    ASSERT_NE(make, nullptr);
    const HWND made{make()};
    ASSERT_TRUE(IsWindow(made));
    // The host finds it among its own top-level windows, with the class the
    // library registered, and reaches its procedure.
    bool found = false;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        found = found || w == made;
    EXPECT_TRUE(found);
    {
        // (Its procedure is the library's code: the copy goes before the library.)
        WNDCLASSEX info;
        EXPECT_TRUE(GetClassInfoEx(HINSTANCE{}, u"server hidden window", &info));
    }
    EXPECT_EQ(GetWindowString(made), u"served");
    EXPECT_EQ(SendMessage(made, WM_USER, 0, 0), 1234);
    EXPECT_TRUE(DestroyWindow(made));
    EXPECT_TRUE(UnregisterClass(u"Server Hidden Window", HINSTANCE{}));
    dlclose(library);
}

}  // namespace
}  // namespace pennaro
