// Runs the dialog tests inside the real application object, so failures
// that leave a handler take the program's own way to the user.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "GuiSupport.h"
#include "TextureToolApp.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << function << ": " << condition << " " << message;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  wxApp::SetInstance(new skinloft::CTextureToolApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start wxWidgets: is there an X display?\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  skinloft::test::RefuseUnexpectedBoxes();
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
