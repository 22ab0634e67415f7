#include "Kits/Host/PngWriter.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PngWriter::Write(const std::string& path, const RgbaImage& image, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    {
        error = "cannot write " + path + ": the picture has no pixels or the wrong number of them";
        return false;
    }
    // Written beside a file and moved over it only when whole, so that a write that fails (a full
    // disk) keeps the picture that was there. A device or a pipe is written as it is.
    struct stat info;
    const bool beside = stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
    const std::string target = beside ? path + ".tmp" : path;
    std::FILE* file = std::fopen(target.c_str(), "wbe");
    if (!file)
    {
        error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    std::string reason;
    if (!png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr))
        reason = png.message;
    png_image_free(&png);
    // The last buffered bytes go out here; a full disk may show only now.
    if (std::fflush(file) != 0 && reason.empty())
        reason = strerror(errno);
    if (std::fclose(file) != 0 && reason.empty())
        reason = strerror(errno);
    if (reason.empty() && beside && rename(target.c_str(), path.c_str()) != 0)
        reason = strerror(errno);
    if (reason.empty())
        return true;
    if (beside)
        unlink(target.c_str());
    error = "cannot write " + path + ": " + reason;
    return false;
}
