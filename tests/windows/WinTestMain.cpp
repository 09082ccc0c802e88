// The entry point of core_tests on Windows: the tests, or the holder
// process that the sharing tests start from this same program.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string_view>

#include "FileHolder.h"

int main(int argc, char** argv) {
  // The path comes from the wide command line: the narrow arguments lose
  // characters outside the ANSI code page.
  int wideCount = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
  if (wide != nullptr && wideCount == 3 && std::wstring_view(wide[1]) == skinloft::test::kHoldFileOption) {
    const std::filesystem::path path = wide[2];
    ::LocalFree(wide);
    return skinloft::test::HoldFileForParent(path);
  }
  if (wide != nullptr) ::LocalFree(wide);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
