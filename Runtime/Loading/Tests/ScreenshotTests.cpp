// Screenshot requests where the platform or the modules above loading cannot serve them; the
// capture itself is tested on Mesa with the rendering module.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Screenshot.h"
#include "Testing/TempFolder.h"

namespace
{
// At namespace scope, so that the lambda below can read it without a capture.
std::string s_Documents;

TEST(ScreenshotTest, WithoutADocumentsFolderNothingIsRequested)
{
    LogCapture log;
    RequestScreenshot("shot.png", 2);
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_TRUE(log.Contains("The screenshot 'shot.png' is not taken: the platform gives no Documents folder"))
        << log.AllText();
}

TEST(ScreenshotTest, WithoutTheRenderingAndGraphicsModulesACaptureFailsAndIsUsedUp)
{
    const TempFolder home("screenshot");
    s_Documents = home.Path();
    GetPlatformFolders().documentsDirectory = [] { return s_Documents; };
    // The second pass also shows that a failed capture does not stand in the way of a new request.
    for (int superSize : {0, 2})
    {
        SCOPED_TRACE(superSize);
        LogCapture log;
        RequestScreenshot("shot.png", superSize);
        ASSERT_TRUE(IsScreenshotPending());
        CapturePendingScreenshot();
        // Waits for the writer before the pending state and the log are read.
        WaitForScreenshotWriter();
        // The request is used up although no picture was made; it is not tried again on a later
        // frame.
        EXPECT_FALSE(IsScreenshotPending());
        EXPECT_TRUE(log.Contains("The screenshot has no frame to read: the window is 0 x 0")) << log.AllText();
        EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
    }
    // The folder table is shared by the whole process, and the first test relies on it giving no
    // Documents folder.
    GetPlatformFolders().documentsDirectory = nullptr;
}
}  // namespace
