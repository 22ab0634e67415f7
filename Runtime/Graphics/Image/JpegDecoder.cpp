// JPEG decoding into RGB24 textures over libjpeg-turbo, fed by the graphics layer's memory
// source. libjpeg-turbo delivers colour samples as R, G, B, so rows are copied as they come.
// Library errors jump back with the library's message; data that ends before the last scanline
// (the source's premature-end warning) is refused too, so a cut file never counts as decoded.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs the library's types.
#include <jerror.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Graphics/GLES20/JpegMemorySource.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
struct JpegErrors
{
    jpeg_error_mgr manager; // first, so the library's error pointer is this record
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool endedEarly;

    static void ErrorExit(j_common_ptr info)
    {
        JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }

    static void EmitMessage(j_common_ptr info, int level)
    {
        JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
        if (level >= 0)
            return;
        const int code = info->err->msg_code;
        if ((code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) && !errors->endedEarly)
        {
            (*info->err->format_message)(info, errors->message);
            errors->endedEarly = true;
        }
    }
};

// Everything that touches the texture or allocates lives here, apart from the jump target.
bool ReadJpegImage(jpeg_decompress_struct& info, JpegErrors& errors, Texture2D& texture, const uint8_t* bytes,
                   size_t size, std::vector<JSAMPLE>& row, std::string& error)
{
    SetJpegMemorySource(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width > uint32_t(Texture2D::kMaxSide) || info.image_height > uint32_t(Texture2D::kMaxSide))
    {
        error = FormatString("the image is %ux%u pixels, larger than the largest texture (%d)", info.image_width,
                             info.image_height, Texture2D::kMaxSide);
        return false;
    }
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3)
    {
        error = FormatString("images of %d colour components are not supported", components);
        return false;
    }
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    ImageView view;
    if (texture.GetTextureFormat() != kTexFormatRGB24 || texture.ImageWidth() != width ||
        texture.ImageHeight() != height || !texture.GetImageView(view, 0, 0))
    {
        if (!texture.InitTexture(width, height, kTexFormatRGB24, texture.HasMipMap() ? Texture2D::kMipMapFlag : 0,
                                 1, 0) ||
            !texture.GetImageView(view, 0, 0))
        {
            error = "no texture memory for the image";
            return false;
        }
    }
    row.resize(size_t(width) * components);
    while (info.output_scanline < info.output_height)
    {
        uint8_t* out = view.GetRow(height - 1 - int(info.output_scanline));
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1 || errors.endedEarly)
            break;
        if (components == 3)
            std::memcpy(out, row.data(), size_t(width) * 3);
        else
            for (int x = 0; x < width; ++x)
                out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = row[x];
    }
    if (errors.endedEarly)
    {
        error = errors.message;
        return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}
}  // namespace

bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, std::string& error)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrors::ErrorExit;
    errors.manager.emit_message = JpegErrors::EmitMessage;
    errors.message[0] = '\0';
    errors.endedEarly = false;
    std::vector<JSAMPLE> row;
    std::string decodeError;
    volatile bool result = false;
    if (setjmp(errors.jump) == 0)
    {
        jpeg_create_decompress(&info);
        result = ReadJpegImage(info, errors, texture, bytes, size, row, decodeError);
        error = result ? std::string() : decodeError;
    }
    else
        error = errors.message;
    jpeg_destroy_decompress(&info);
    return result;
}
