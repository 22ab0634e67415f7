#pragma once
// Screenshots that scripts ask for: the request is only recorded; when the frame is presented the
// frame is read back (or, with a super size, rendered again in tiles at a multiple of the window
// size) and a writer thread encodes and writes the PNG, so the frame never waits for the file.
// Requests, capture and starting the writer happen on the main thread; one writer runs at a time.

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utilities/SlotTable.h"

// What the capture asks of the modules above loading.
#define ORVUN_SCREENSHOT_SERVICES_SLOTS(SLOT)                                                              \
    /* The on-screen cameras' window in pixels. */                                                         \
    SLOT(Rendering, Rectf (*)(), windowRect)                                                               \
    /* Reads the bound framebuffer's rectangle as RGBA32, bottom row first; false when it failed. */     \
    SLOT(Graphics, bool (*)(int x, int y, int width, int height, uint8_t* rgba32), readFrame)             \
    /* Every live texture's mip bias lowered by 1 + log2(superSize) where it has mip maps, the */         \
    /* anisotropic limits raised to 16; the restore puts all of it back. */                               \
    SLOT(Graphics, void (*)(int superSize), sharpenTexturesForSuperSize)                                   \
    SLOT(Graphics, void (*)(), restoreTexturesAfterSuperSize)                                              \
    /* Keeps every camera's viewport; the restore gives them back with projections from their settings. */ \
    SLOT(Rendering, void (*)(), saveCamerasForSuperSize)                                                   \
    /* Every camera's projection offset to the tile's sub-pixel position, then all cameras rendered. */   \
    SLOT(Rendering, void (*)(int column, int row, int superSize), renderCamerasForTile)                    \
    SLOT(Rendering, void (*)(), restoreCamerasAfterSuperSize)                                              \
    SLOT(GUI, void (*)(), repaintGUI)                                                                      \
    /* On the writer thread: RGB24 pixels, bottom row first, written as a PNG file; false on failure. */  \
    SLOT(Graphics, bool (*)(const uint8_t* rgb24, int width, int height, const std::string& path), savePNG)

struct ScreenshotServices
{
    ORVUN_SCREENSHOT_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

ScreenshotServices& GetScreenshotServices();

// The application's Documents folder joined with the file name; the super size clamped to 0..16.
// A later request replaces a pending one.
void RequestScreenshot(const std::string& fileName, int superSize);
bool IsScreenshotPending();
// The pending request's target path and super size; the path is empty when none is pending.
const std::string& GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
// Called after the frame is drawn, with the framebuffer to read bound; does nothing without a request.
void CapturePendingScreenshot();
// Joins the writer thread; at shut-down, and wherever the file must be there.
void WaitForScreenshotWriter();

// The largest super-size image the capture makes, in bytes.
constexpr uint64_t kMaxScreenshotBytes = uint64_t(1) << 30;
