// Feeds bytes to the procedural-material kit as a package, links every output it declares with a
// composed output of each, and computes them all, image inputs answered with a small picture;
// then reads the same bytes as linked data. Whatever the bytes, the kit refuses them or computes
// outputs inside their buffers.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SubstancePackageFuzz
//   mkdir -p build/fuzz/corpus-substance
//   build/fuzz/Fuzz/SubstancePackageFuzz build/fuzz/corpus-substance Fuzz/Seeds/SubstancePackage -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"

namespace
{
using namespace Substance;

uint8_t gPicture[4 * 4 * 8];
TextureInput gImage = {gPicture, 4, 4, kImageRGBA16, 0, 1, 0, 4, 4, kImageRGBA16, 1, {0, 0}};

void AnswerImage(Handle*, void*, uint32_t, void*, TextureInput* request)
{
    // The record keeps the 4 x 4 picture whatever was asked: the kit reads what the record says.
    (void)request;
}

void Compute(Context* context, const uint8_t* data, size_t size)
{
    Handle* handle = nullptr;
    if (HandleInit(&handle, context, data, size, nullptr) != kOK)
        return;
    InputDesc input;
    for (uint32_t i = 0; HandleGetInputDesc(handle, i, &input) == kOK; ++i)
    {
        if (input.type == kInputImage)
        {
            HandleSetInput(handle, 0, i, input.type, &gImage, nullptr);
            continue;
        }
        const int32_t values[4] = {3, 2, 1, 0};
        const float floats[4] = {0.5f, 0.25f, 1.0f, 1.0f};
        HandleSetInput(handle, 0, i, input.type, InputTypeIsInteger(input.type) ? static_cast<const void*>(values) : floats,
                       nullptr);
    }
    OutputDesc output;
    std::vector<uint32_t> outputs;
    for (uint32_t i = 0; HandleGetOutputDesc(handle, i, &output) == kOK && i < 16; ++i)
        outputs.push_back(output.identifier);
    HandlePushOutputs(handle, kOutputsByIdentifier, outputs.data(), uint32_t(outputs.size()), nullptr);
    HandleStart(handle, 0);
    for (uint32_t identifier : outputs)
    {
        OutputPixels pixels = {};
        if (HandleGetOutputs(handle, kOutputsByIdentifier, identifier, 1, &pixels) == kOK)
        {
            // Touch the last byte of both levels.
            size_t w = pixels.width, h = pixels.height;
            size_t bytes = (w * h + (w / 2 ? w / 2 : 1) * (h / 2 ? h / 2 : 1)) * 4;
            volatile uint8_t last = static_cast<uint8_t*>(pixels.pixels)[bytes - 1];
            (void)last;
            std::free(pixels.pixels);
        }
    }
    HandleRelease(handle);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Context* context = nullptr;
    ContextInit(&context, nullptr, kContextVersion, 0);
    ContextSetCallback(context, kCallbackInputImage, reinterpret_cast<void*>(&AnswerImage));
    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    LinkerContextInit(&linkerContext, kLinkerVersion, 19);
    LinkerHandleInit(&linker, linkerContext);
    if (LinkerHandlePushAssemblyMemory(linker, data, size) == kOK)
    {
        // Every identifier below a bound that names an output: select it and compose it.
        for (uint32_t id = 1; id < 64; ++id)
        {
            if (LinkerHandleSelectOutputs(linker, kSelectSelect, id) != kOK)
                continue;
            ComposedChannels channels = {{{id, 1, 1, 0}, {id, 0, 0, 1}, {id, 2, 0, 1}, {id, 3, 0, 1}}, id & 1};
            uint32_t composed = 0;
            LinkerHandleCreateComposedOutput(linker, &composed, kOutputRGBA8, 0, 2, &channels);
        }
        const int32_t size2[4] = {4, 3, 0, 0};
        LinkerHandleSetConstantInput(linker, 1, size2);
        const uint8_t* linked = nullptr;
        size_t length = 0;
        if (LinkerHandleLink(linker, &linked, &length) == kOK)
            Compute(context, linked, length);
    }
    LinkerHandleRelease(linker);
    LinkerContextRelease(linkerContext);
    // Length 0 means data the owner keeps itself; outside bytes always come with their length.
    if (size != 0)
        Compute(context, data, size);
    ContextRelease(context);
    return 0;
}
