/*
 * Captures the window on request and saves the picture on a writer thread. A request only fills
 * one pending record; a later capture call takes it, reads the frame through the service table and
 * gives the pixels to the writer, which packs them to RGB and saves them. From a super size of 2,
 * the frame is rendered once per tile and the tiles are interleaved into a larger image. The
 * pending record has no lock, so requests and captures belong on one thread.
 */
#include "Runtime/Loading/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>
#include <utility>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SlotInventory.h"

namespace
{
// At 16, one picture takes 16 x 16 = 256 renders.
constexpr int kMaxSuperSize = 16;

struct PendingScreenshot
{
    std::string path; // empty: nothing pending
    int superSize = 0;
};

// Owned by the writer thread once it starts, so the capturing side keeps no pointer to the pixels.
struct ScreenshotJob
{
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba32; // bottom row first
};

// A process that ends without the engine's shut-down still lets the last file be written.
struct WriterThread
{
    std::thread thread;
    ~WriterThread()
    {
        // Destroying a std::thread that is still joinable ends the process through std::terminate.
        if (thread.joinable())
            thread.join();
    }
};

ScreenshotServices s_Services;
PendingScreenshot s_Pending;
// Declared after s_Services, so destroyed before it: the join in its destructor ends the writer
// while the table it calls through still exists.
WriterThread s_Writer;

// "/docs/" and "/a.png" give "/docs/a.png"; slashes inside either part are kept.
std::string JoinWithOneSlash(const std::string& folder, const std::string& name)
{
    std::string left = folder;
    while (!left.empty() && left.back() == '/')
        left.pop_back();
    size_t start = 0;
    while (start < name.size() && name[start] == '/')
        ++start;
    return left + "/" + name.substr(start);
}

void ScreenshotWriterMain(std::unique_ptr<ScreenshotJob> job)
{
    // RGBA32 to RGB24 in place: each pixel moves to an address at or before its own.
    const size_t pixels = size_t(job->width) * size_t(job->height);
    uint8_t* bytes = job->rgba32.data();
    // Must run upwards: pixel 1 is read from bytes 4 to 6 and written to bytes 3 to 5, so a write
    // never reaches a pixel that is still to be read.
    for (size_t i = 0; i < pixels; ++i)
    {
        bytes[i * 3 + 0] = bytes[i * 4 + 0];
        bytes[i * 3 + 1] = bytes[i * 4 + 1];
        bytes[i * 3 + 2] = bytes[i * 4 + 2];
    }
    if (!s_Services.savePNG || !s_Services.savePNG(bytes, job->width, job->height, job->path))
    {
        ErrorString("Failed to store screen shot");
        ErrorString("The screenshot could not be written to '" + job->path +
                    "'; check that its folder exists and can be written to");
    }
}

// Each tile is the frame rendered with every camera moved by a sub-pixel step; tile pixel (x, y)
// lands at (x*s + column, y*s + row) of the large image.
bool RenderSuperSize(int x, int y, int width, int height, int superSize, std::vector<uint8_t>& image)
{
    const ScreenshotServices& s = s_Services;
    // Checked before anything is changed, so this return has nothing to restore. The GUI entry is
    // optional and tested at its call.
    if (!s.sharpenTexturesForSuperSize || !s.restoreTexturesAfterSuperSize || !s.saveCamerasForSuperSize ||
        !s.renderCamerasForTile || !s.restoreCamerasAfterSuperSize)
    {
        ErrorString("A screenshot larger than the window needs the rendering and graphics modules");
        return false;
    }
    // Computed in 64 bits, since an int could overflow before the limit is compared. A 1920 x 1080
    // window at super size 4 gives 7680 x 4320 pixels and 132710400 bytes.
    const uint64_t bigWidth = uint64_t(width) * uint64_t(superSize);
    const uint64_t bigHeight = uint64_t(height) * uint64_t(superSize);
    const uint64_t bytes = bigWidth * bigHeight * 4;
    if (bytes > kMaxScreenshotBytes)
    {
        ErrorString(FormatString("A screenshot of %llu x %llu pixels would take %llu bytes, more than the %llu allowed; "
                                 "ask for a smaller super size",
                                 (unsigned long long)bigWidth, (unsigned long long)bigHeight,
                                 (unsigned long long)bytes, (unsigned long long)kMaxScreenshotBytes));
        return false;
    }
    image.assign(size_t(bytes), 0);
    std::vector<uint8_t> tile(size_t(width) * size_t(height) * 4);
    s.saveCamerasForSuperSize();
    s.sharpenTexturesForSuperSize(superSize);
    // A failed read clears this flag, which ends both loops without a return, so the textures and
    // cameras are still restored below.
    bool read = true;
    for (int row = 0; row < superSize && read; ++row)
    {
        for (int column = 0; column < superSize && read; ++column)
        {
            s.renderCamerasForTile(column, row, superSize);
            if (s.repaintGUI)
                s.repaintGUI();
            read = s.readFrame(x, y, width, height, tile.data());
            for (int tileY = 0; tileY < height && read; ++tileY)
            {
                const uint32_t* source = reinterpret_cast<const uint32_t*>(tile.data()) + size_t(tileY) * size_t(width);
                // With super size 2 and a tile 4 wide, the large image is 8 wide; pixel (2, 1) of
                // the tile at column 1, row 0 goes to index 2 x 8 + 1 + 2 x 2 = 21, which is (5,
                // 2).
                uint32_t* target = reinterpret_cast<uint32_t*>(image.data()) +
                                   (size_t(tileY) * superSize + size_t(row)) * size_t(bigWidth) + size_t(column);
                for (int tileX = 0; tileX < width; ++tileX)
                    target[size_t(tileX) * superSize] = source[tileX];
            }
        }
    }
    s.restoreTexturesAfterSuperSize();
    s.restoreCamerasAfterSuperSize();
    return read;
}
}  // namespace

ScreenshotServices& GetScreenshotServices()
{
    return s_Services;
}

void RequestScreenshot(const std::string& fileName, int superSize)
{
    const std::string documents = GetPersistentDataPath();
    // An earlier request that is still pending stays in place on this return.
    if (documents.empty())
    {
        ErrorString("The screenshot '" + fileName + "' is not taken: the platform gives no Documents folder");
        return;
    }
    // There is one record, so a second request before the capture replaces the first.
    s_Pending.path = JoinWithOneSlash(documents, fileName);
    // 40 becomes 16 and -3 becomes 0; 0 and 1 both mean a plain capture at window size.
    s_Pending.superSize = std::clamp(superSize, 0, kMaxSuperSize);
}

bool IsScreenshotPending()
{
    return !s_Pending.path.empty();
}

const std::string& GetPendingScreenshotPath()
{
    return s_Pending.path;
}

int GetPendingScreenshotSuperSize()
{
    return s_Pending.superSize;
}

void CapturePendingScreenshot()
{
    if (!IsScreenshotPending())
        return;
    const PendingScreenshot request = std::move(s_Pending);
    // A moved-from string has no guaranteed content, so the record is cleared explicitly. This
    // happens before the capture, so a failed one is not tried again.
    s_Pending = PendingScreenshot();
    const Rectf window = s_Services.windowRect ? s_Services.windowRect() : Rectf();
    const int x = int(window.x);
    const int y = int(window.y);
    const int width = int(window.width);
    const int height = int(window.height);
    auto job = std::make_unique<ScreenshotJob>();
    bool captured = false;
    if (!s_Services.readFrame || width <= 0 || height <= 0)
        ErrorString(FormatString("The screenshot has no frame to read: the window is %d x %d", width, height));
    else if (request.superSize < 2)
    {
        job->rgba32.resize(size_t(width) * size_t(height) * 4);
        captured = s_Services.readFrame(x, y, width, height, job->rgba32.data());
    }
    else
        captured = RenderSuperSize(x, y, width, height, request.superSize, job->rgba32);
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    // Super size 0 must count as 1 here, or the picture would have no pixels.
    const int scale = std::max(1, request.superSize);
    job->path = request.path;
    job->width = width * scale;
    job->height = height * scale;
    // Assigning to a std::thread that is still joinable would end the process, so the previous
    // file is finished first and a quick second capture waits for it.
    WaitForScreenshotWriter();
    s_Writer.thread = std::thread(&ScreenshotWriterMain, std::move(job));
}

void WaitForScreenshotWriter()
{
    // After a join the thread is no longer joinable, so repeated calls, or a call before the first
    // capture, return at once.
    if (s_Writer.thread.joinable())
        s_Writer.thread.join();
}

ORVUN_LIST_SLOTS(ScreenshotServices, &GetScreenshotServices(), ORVUN_SCREENSHOT_SERVICES_SLOTS)
