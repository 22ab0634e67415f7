#pragma once
// The procedural-material kit: packages of generator graphs (a small text format, README.md), the
// linker that joins packages into linked data, and engine handles that compute outputs from input
// values. Every operation returns 0 on success. Kit objects belong to one thread at a time; the
// callbacks run on the thread that calls HandleStart.

#include <cstddef>
#include <cstdint>

namespace Substance
{
constexpr uint32_t kContextVersion = 0x10002;
constexpr uint32_t kLinkerVersion = 0x10001;

constexpr int kOK = 0;
constexpr int kErrorArgument = 1;
constexpr int kErrorData = 2;
constexpr int kErrorState = 3;
constexpr int kErrorMemory = 4;
constexpr int kErrorVersion = 5;

// Callback kinds of ContextSetCallback.
enum CallbackKind : uint32_t
{
    kCallbackOutputCompleted = 2,
    kCallbackRaiseBudget = 3,
    kCallbackMalloc = 5,
    kCallbackFree = 6,
    kCallbackInputImage = 9,
    kCallbackUnused = 10,
};
constexpr uint32_t kLinkerCallbackCollision = 4;

// Value types of inputs: 0-3 float1-4, 4 int, 5 image, 8-10 int2-4.
enum InputType : uint32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInt1 = 4,
    kInputImage = 5,
    kInputInt2 = 8,
    kInputInt3 = 9,
    kInputInt4 = 10,
};
// Components of a value type; 0 for images and types the kit does not know.
int InputComponentCount(uint32_t type);
bool InputTypeIsInteger(uint32_t type);

// Flags.
constexpr uint32_t kSetInputHint = 0x800;
constexpr uint32_t kOutputsByIdentifier = 2;
constexpr uint32_t kOutputsHint = 0x800;
constexpr uint32_t kSelectSelect = 1;
constexpr uint32_t kSelectClear = 2;

// Image format codes the kit requests for image inputs.
enum ImageFormat : uint8_t
{
    kImageRGBA8 = 0,
    kImageDXT1 = 1,
    kImageRGB8 = 8,
    kImageDXT3 = 9,
    kImageL8 = 12,
    kImageRGBA16 = 16,
    kImageDXT5 = 17,
    kImageRGB16 = 24,
};
// Output format codes of composed outputs: only 0, four bytes per pixel, is produced.
constexpr uint32_t kOutputRGBA8 = 0;

// A finished output handed over by HandleGetOutputs; the pixel buffer then belongs to the caller
// and was allocated through the malloc callback. It holds level 0 and one more level, the level
// count says how many of them are a mip chain.
struct OutputPixels
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t reserved[2];
    uint8_t levelCount;
    uint8_t padding;
};

// The image the kit asks for, and, when the request is answered, the image it reads.
struct TextureInput
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t zero;
    uint8_t levelCount;
    uint8_t padding;
    uint32_t requestedWidth;
    uint32_t requestedHeight;
    uint8_t requestedFormat;
    uint8_t requestedLevelCount;
    uint8_t padding2[2];
};

struct BudgetRecord
{
    uint32_t zero;
    uint8_t coreUsage[32];   // 9 = use the core, 1 = leave it
    uint8_t reserved[32];
    uint32_t memoryBudget;   // bytes; 0 = no limit
    uint8_t reserved2[16];
};

struct InputDesc
{
    uint32_t identifier;
    uint32_t type;
    const char* name;
};

struct OutputDesc
{
    uint32_t identifier;
    uint32_t format;
    uint32_t width;
    uint32_t height;
};

// One channel of a composed output: which output and channel it reads, and the levels it maps
// the value 0..1 to (low, high); 1, 0 inverts.
struct ChannelSource
{
    uint32_t outputIdentifier;
    uint32_t channel;
    float levelLow;
    float levelHigh;
};
struct ComposedChannels
{
    ChannelSource channels[4];   // by destination position
    uint32_t levelsUsed;
};

struct Context;
struct Handle;
struct LinkerContext;
struct LinkerHandle;

typedef void* (*MallocCallback)(size_t size, size_t alignment);
typedef void (*FreeCallback)(void* pointer);
typedef void (*OutputCompletedCallback)(Handle* handle, uint32_t outputIndex, void* userData);
typedef void (*InputImageCallback)(Handle* handle, void* userData, uint32_t inputIndex, void* reserved,
                                   TextureInput* request);
typedef void (*RaiseBudgetCallback)();
typedef void (*CollisionCallback)(uint32_t kind, uint32_t previousIdentifier, uint32_t newIdentifier);
constexpr uint32_t kCollisionOutput = 0;
constexpr uint32_t kCollisionInput = 1;

// Contexts.
int ContextInit(Context** context, void* userData, uint32_t version, uint32_t reserved);
int ContextSetCallback(Context* context, uint32_t kind, void* function);
int ContextRelease(Context* context);

// Engine handles on linked data. A length of 0 reads the length from the data's own header.
int HandleInit(Handle** handle, Context* context, const void* data, size_t length, void* reserved);
int HandleRelease(Handle* handle);
int HandleGetInputDesc(Handle* handle, uint32_t index, InputDesc* desc);
int HandleGetOutputDesc(Handle* handle, uint32_t index, OutputDesc* desc);
int HandleSetInput(Handle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value,
                   void* reserved);
int HandlePushOutputs(Handle* handle, uint32_t flags, const uint32_t* identifiers, uint32_t count,
                      void* reserved);
int HandleSetBudget(Handle* handle, uint32_t flags, const BudgetRecord* budget, void* reserved,
                    uint32_t reserved2);
// Computes the pushed outputs on the calling thread, calling the image, malloc and completion
// callbacks as it goes.
int HandleStart(Handle* handle, uint32_t flags);
int HandleGetOutputs(Handle* handle, uint32_t flags, uint32_t identifier, uint32_t count, OutputPixels* out);
int HandleFlush(Handle* handle);

// What a handle has seen, for its owner's checks.
struct HandleStats
{
    uint32_t computations;   // HandleStart calls that computed at least one output
    uint32_t outputsComputed;
    uint32_t hints;          // inputs and outputs pushed as hints
    uint32_t memoryBudget;   // the budget now in effect
    uint32_t budgetsSet;
};
HandleStats HandleGetStats(const Handle* handle);

// The pixel colour of the noise operation (README.md), for owners that predict outputs.
uint32_t NoiseValue(uint32_t seed, uint32_t x, uint32_t y);

// The linker.
int LinkerContextInit(LinkerContext** context, uint32_t version, uint32_t options);
int LinkerContextSetCallback(LinkerContext* context, uint32_t slot, void* function);
int LinkerContextRelease(LinkerContext* context);
int LinkerHandleInit(LinkerHandle** handle, LinkerContext* context);
int LinkerHandleRelease(LinkerHandle* handle);
int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t length);
int LinkerHandleCreateComposedOutput(LinkerHandle* handle, uint32_t* identifier, uint32_t format, uint32_t reserved,
                                     uint32_t mode, const ComposedChannels* channels);
int LinkerHandleSetConstantInput(LinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4]);
int LinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t identifier);
// The data stays valid until the handle is released.
int LinkerHandleLink(LinkerHandle* handle, const uint8_t** data, size_t* length);
}
