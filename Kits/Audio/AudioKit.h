#pragma once
// The audio kit's vocabulary: result codes, mode bits, sound types and sample formats, time
// units, the create-info record for sounds and the records of DSP units and reverbs. Every kit
// call answers a Result; 0 is success and ErrorString gives a text a user can act on.

#include <cstdint>

namespace AudioKit
{
// 20, 22, 25, 36, 37 and 54 are the codes the engine tells apart; the others are the kit's own.
enum Result
{
    kOK = 0,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFormat = 25,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrNotReady = 54,
    kErrFileBad = 101,
    kErrFileNotFound = 102,
    kErrChannelAlloc = 103,
    kErrInitialized = 104,
    kErrMemory = 105,
    kErrOutputInit = 106,
    kErrUninitialized = 107,
    kErrUnsupported = 108,
    kErrInvalidPosition = 109,
};

// Never null; an unknown code has a text of its own.
const char* ResultText(int result);

// Mode bits of sounds and channels.
enum Mode : uint32_t
{
    kLoopOff = 1u << 0,
    kLoopNormal = 1u << 1,
    kMode2D = 1u << 2,
    kMode3D = 1u << 3,
    kSoftware = 1u << 5,
    kCreateStream = 1u << 6,
    kCreateSample = 1u << 7,
    kCreateCompressedSample = 1u << 8,
    kOpenUser = 1u << 9,
    kOpenMemory = 1u << 10,
    kOpenMemoryPoint = 1u << 11,
    kOpenRaw = 1u << 12,
    kAccurateTime = 1u << 14,
    kMpegSearch = 1u << 15,
    kIgnoreTags = 1u << 16,
    kUnicode = 1u << 17,
    kCustomRolloff3D = 1u << 18,
};

// Sound types: what the data is. Int-sized because stored clips may hold any value: one no name
// has is an unknown type, not an undefined one.
enum SoundType : int
{
    kTypeUnknown = 0,
    kTypeIT = 10,
    kTypeMOD = 12,
    kTypeMPEG = 13,
    kTypeOggVorbis = 14,
    kTypeRaw = 16,
    kTypeS3M = 17,
    kTypeUser = 19,
    kTypeWAV = 20,
    kTypeXM = 21,
    kTypeAudioQueue = 24,
};

// How the samples of a sound are held once it is open (int-sized like SoundType).
enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,  // signed
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,  // packed little-endian
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

// Bytes of one sample of the format; 0 for kFormatNone and unknown values.
int BytesPerSample(int format);

// How the mixer resamples a sound to the output rate; it only interpolates linearly.
enum Resampler
{
    kResamplerLinear = 2,
};

enum TimeUnit
{
    kTimeUnitMs = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
};

enum OutputType
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,
    kOutputWavWriter = 3,
    kOutputSdl = 4,
};

enum SpeakerMode
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModePrologic = 7,
    kSpeakerModeCount,
};

// Capability bits a driver reports.
enum DriverCaps
{
    kCapsOutputFormatPCM8 = 0x8,
    kCapsOutputFormatPCM16 = 0x10,
    kCapsOutputFormatPCM24 = 0x20,
    kCapsOutputFormatPCM32 = 0x40,
    kCapsOutputFormatPCMFloat = 0x80,
};

enum InitFlags
{
    kInitNormal = 0,
    kInitEnableProfile = 0x20,
};

// Channel index for PlaySound: any free channel.
constexpr int kChannelFree = -1;

class Channel;
class Sound;
class DSP;
struct DSPState;

// Read callback of a user sound: fill `length` bytes of `data` in the sound's format.
typedef Result (*PcmReadCallback)(Sound* sound, void* data, unsigned int length);
typedef Result (*PcmSetPositionCallback)(Sound* sound, int subsound, unsigned int position, TimeUnit unit);

// File callbacks for sounds read through user code (a download). The handle is the callback's
// own; fileSize answers the size the stream will have.
typedef Result (*FileOpenCallback)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                   void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                   void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned int position, void* userData);

// The record a sound is created with; zero means "not given" for every field.
struct CreateSoundInfo
{
    int size = sizeof(CreateSoundInfo);
    unsigned int length = 0;          // bytes: of the memory block, of a user sound, of a file region
    unsigned int fileOffset = 0;      // where the sound's data begins in the file
    int numChannels = 0;              // raw and user sounds
    int defaultFrequency = 0;         // raw and user sounds
    SoundFormat format = kFormatNone; // raw and user sounds
    unsigned int decodeBufferSize = 0;
    PcmReadCallback pcmReadCallback = nullptr;
    PcmSetPositionCallback pcmSetPositionCallback = nullptr;
    void* userData = nullptr;
    SoundType suggestedSoundType = kTypeUnknown;
    FileOpenCallback userOpen = nullptr;
    FileCloseCallback userClose = nullptr;
    FileReadCallback userRead = nullptr;
    FileSeekCallback userSeek = nullptr;
    void* fileUserData = nullptr;
    int audioQueuePolicy = 0;
};

// DSP unit types created by CreateDSPByType.
enum DSPType
{
    kDSPTypeUnknown = 0,
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeSfxReverb = 17,
};

// The read callback of a custom DSP: `length` frames of `inChannels` interleaved floats in,
// the same shape out. Runs on the mixer thread.
typedef Result (*DSPReadCallback)(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length,
                                  int inChannels, int outChannels);

struct DSPDescription
{
    char name[32] = {};
    int channels = 0;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

struct DSPState
{
    DSP* instance;
};

// Per-channel reverb send: room -10000 mutes the send.
struct ReverbChannelProperties
{
    int direct = 0;
    int room = 0;
    unsigned int flags = 0;
    DSP* connectionPoint = nullptr;
};

// A reverb environment; levels in millibels.
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0f;
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    unsigned int flags = 0x33F;
};

// The 27 standard environments in their published order: Off, Generic, PaddedCell, Room,
// Bathroom, LivingRoom, StoneRoom, Auditorium, ConcertHall, Cave, Arena, Hangar,
// CarpettedHallway, Hallway, StoneCorridor, Alley, Forest, City, Mountains, Quarry, Plain,
// ParkingLot, SewerPipe, Underwater, Drugged, Dizzy, Psychotic.
constexpr int kReverbPresetCount = 27;
const ReverbProperties& GetReverbPreset(int preset);

// 3D vectors as the kit takes them (left-handed, metres).
struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Custom 3D rolloff: the gain of a channel at a distance from the listener. Runs on the mixer
// thread.
typedef float (*RolloffCallback)(Channel channel, float distance);

// System callback kinds.
enum SystemCallbackType
{
    kSystemCallbackDeviceListChanged = 0,
};
class System;
typedef Result (*SystemCallback)(System* system, SystemCallbackType type, void* data1, void* data2);

// Memory hooks for everything the kit allocates.
typedef void* (*MemoryAlloc)(unsigned int size, unsigned int type);
typedef void* (*MemoryRealloc)(void* ptr, unsigned int size, unsigned int type);
typedef void (*MemoryFree)(void* ptr, unsigned int type);
}  // namespace AudioKit
