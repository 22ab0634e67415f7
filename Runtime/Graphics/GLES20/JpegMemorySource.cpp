#include "Runtime/Graphics/GLES20/JpegMemorySource.h"

#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs the library's types.
#include <jerror.h>

namespace
{
struct JpegMemorySource
{
    jpeg_source_mgr pub; // first, so the library's source pointer is this record
    JOCTET fakeEndOfImage[2];

    static void InitSource(j_decompress_ptr) {}

    // Only called when the data ran out: warn and hand the decoder an end-of-image marker so that
    // it finishes with what it has.
    static boolean FillInputBuffer(j_decompress_ptr decompressor)
    {
        JpegMemorySource* source = reinterpret_cast<JpegMemorySource*>(decompressor->src);
        // The library's own premature-end warning; its number depends on the library build.
        WARNMS(decompressor, JWRN_JPEG_EOF);
        source->fakeEndOfImage[0] = 0xFF;
        source->fakeEndOfImage[1] = JPEG_EOI;
        source->pub.next_input_byte = source->fakeEndOfImage;
        source->pub.bytes_in_buffer = 2;
        return TRUE;
    }

    static void SkipInputData(j_decompress_ptr decompressor, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* source = decompressor->src;
        size_t remaining = static_cast<size_t>(count);
        while (remaining > source->bytes_in_buffer)
        {
            remaining -= source->bytes_in_buffer;
            FillInputBuffer(decompressor);
        }
        source->next_input_byte += remaining;
        source->bytes_in_buffer -= remaining;
    }

    static void TermSource(j_decompress_ptr) {}
};
} // namespace

void SetJpegMemorySource(jpeg_decompress_struct* decompressor, const void* data, size_t size)
{
    // A source of another kind has no room for the fake marker, so it gets a record of its own too.
    if (decompressor->src == nullptr || decompressor->src->init_source != JpegMemorySource::InitSource)
    {
        void* memory = (*decompressor->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT,
                                                         sizeof(JpegMemorySource));
        decompressor->src = reinterpret_cast<jpeg_source_mgr*>(memory);
    }
    jpeg_source_mgr* source = decompressor->src;
    source->init_source = JpegMemorySource::InitSource;
    source->fill_input_buffer = JpegMemorySource::FillInputBuffer;
    source->skip_input_data = JpegMemorySource::SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = JpegMemorySource::TermSource;
    source->next_input_byte = static_cast<const JOCTET*>(data);
    source->bytes_in_buffer = size;
}
