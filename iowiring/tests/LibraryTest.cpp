// The library's own handle and its texts with English as the interface
// language.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "iowiring/Hux_Library.h"
#include "iowiring/Hux_Strings.h"

namespace hux_library_test {

TEST(HuxLibraryTest, TheHandleIsTheLibrarysOwnAndEnglishNeedsNoLanguageModule) {
    void* handle = Hux_GetHModule();
    ASSERT_NE(handle, nullptr);
    // The handle finds this library's own entries, the handle entry among them.
    EXPECT_EQ(::dlsym(handle, "Hux_GetHModule"), reinterpret_cast<void*>(&Hux_GetHModule));
    Dl_info own{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&Hux_GetHModule), &own), 0);
    EXPECT_NE(std::string(own.dli_fname).find("libHux"), std::string::npos) << own.dli_fname;

    EXPECT_FALSE(Hux_HasLanguageModule());
    EXPECT_EQ(Hux_Text(4542, HUX_STR_SAVE_QUESTION), "Save current modifications?");
}

}  // namespace hux_library_test
