/*
 * Turns the kit's codes into fixed data: a text for a result, a byte size for a sample format, a
 * reverb record for a preset number. The reverb records are converted from OpenAL's EFX presets,
 * gains becoming millibels, and kept in one table that the first GetReverbPreset call builds. Each
 * lookup takes a plain int and has an answer for values outside its range, so callers may pass
 * stored or foreign numbers.
 */
#include <AL/efx-presets.h>

#include <cmath>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
// The texts are string literals: they last for the whole run and must not be freed.
const char* ResultText(int result)
{
    switch (result)
    {
        case kOK: return "No error.";
        case kErrFileBad: return "The sound data could not be read.";
        case kErrFileNotFound: return "The sound file does not exist.";
        case kErrFileCouldNotSeek: return "The sound data cannot go to that position (a stream still arriving cannot seek).";
        case kErrFileEOF: return "The sound data ended before what it needs (a truncated file?).";
        case kErrFormat: return "Unsupported file or audio format.";
        case kErrChannelAlloc: return "Every voice is playing something that matters as much.";
        case kErrInitialized: return "The audio system is already started; this setting must come before.";
        case kErrInvalidHandle: return "The channel has ended or was taken for another sound.";
        case kErrInvalidParam: return "A value passed to the audio system is out of its range.";
        case kErrMemory: return "Not enough memory for the sound.";
        case kErrNotReady: return "The sound data has not arrived yet.";
        case kErrOutputInit: return "The sound output could not be opened.";
        case kErrUninitialized: return "The audio system is not started.";
        case kErrUnsupported: return "This sound does not offer that (a stream cannot be locked).";
        case kErrInvalidPosition: return "The position lies outside the sound.";
        default: return "Unknown error.";
    }
}

int BytesPerSample(int format)
{
    switch (format)
    {
        case kFormatPCM8: return 1;
        case kFormatPCM16: return 2;
        case kFormatPCM24: return 3;
        // Integer and float samples of 32 bits share a size, so the size alone does not tell the
        // format.
        case kFormatPCM32:
        case kFormatPCMFloat: return 4;
        // A caller that divides by the size must rule out 0 first.
        default: return 0;
    }
}

namespace
{
// Levels are gains in the published environment set; the kit speaks millibels.
int Millibels(float gain)
{
    // The logarithm of zero is minus infinity, which lround cannot turn into a meaningful number,
    // so silence gets the kit's mute level instead.
    if (gain <= 0.0f)
        return -10000;
    // 2000 times the base-10 logarithm, hundredths of a decibel: gain 1.0 gives 0, 0.5 gives -602,
    // and gains above 1 come out positive.
    return static_cast<int>(std::lround(2000.0 * std::log10(static_cast<double>(gain))));
}

ReverbProperties FromEnvironment(int index, const EFXEAXREVERBPROPERTIES& e)
{
    // Starts from the header's defaults; instance and flags are not set below and keep them. The
    // EFX record's echo, panning and air absorption have no field here and are dropped.
    ReverbProperties p;
    p.environment = index;
    p.environmentDiffusion = e.flDiffusion;
    p.room = Millibels(e.flGain);
    p.roomHF = Millibels(e.flGainHF);
    p.roomLF = Millibels(e.flGainLF);
    p.decayTime = e.flDecayTime;
    p.decayHFRatio = e.flDecayHFRatio;
    p.decayLFRatio = e.flDecayLFRatio;
    p.reflections = Millibels(e.flReflectionsGain);
    p.reflectionsDelay = e.flReflectionsDelay;
    p.reverb = Millibels(e.flLateReverbGain);
    p.reverbDelay = e.flLateReverbDelay;
    p.modulationTime = e.flModulationTime;
    p.modulationDepth = e.flModulationDepth;
    p.hfReference = e.flHFReference;
    p.lfReference = e.flLFReference;
    // The same diffusion is stored twice: as a 0 to 1 fraction in environmentDiffusion and as a
    // percentage here, so 0.5 becomes 50.
    p.diffusion = e.flDiffusion * 100.0f;
    p.density = e.flDensity * 100.0f;
    return p;
}

// Off has no EFX record, so it is made by hand: the room, reflection and reverb levels sit at the
// mute value, and fields not set keep their defaults.
ReverbProperties OffPreset()
{
    ReverbProperties p;
    p.environment = 0;
    p.room = -10000;
    p.roomHF = -10000;
    p.reflections = -10000;
    p.reverb = -10000;
    p.decayTime = 1.0f;
    p.decayHFRatio = 1.0f;
    p.reflectionsDelay = 0.0f;
    p.reverbDelay = 0.0f;
    p.diffusion = 0.0f;
    p.density = 0.0f;
    return p;
}

struct PresetTable
{
    ReverbProperties presets[kReverbPresetCount];
    PresetTable()
    {
        // The order must follow the preset list in AudioKit.h, since a record's place is its
        // preset number less one.
        static const EFXEAXREVERBPROPERTIES kEnvironments[] = {
            EFX_REVERB_PRESET_GENERIC, EFX_REVERB_PRESET_PADDEDCELL, EFX_REVERB_PRESET_ROOM,
            EFX_REVERB_PRESET_BATHROOM, EFX_REVERB_PRESET_LIVINGROOM, EFX_REVERB_PRESET_STONEROOM,
            EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL, EFX_REVERB_PRESET_CAVE,
            EFX_REVERB_PRESET_ARENA, EFX_REVERB_PRESET_HANGAR, EFX_REVERB_PRESET_CARPETEDHALLWAY,
            EFX_REVERB_PRESET_HALLWAY, EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
            EFX_REVERB_PRESET_FOREST, EFX_REVERB_PRESET_CITY, EFX_REVERB_PRESET_MOUNTAINS,
            EFX_REVERB_PRESET_QUARRY, EFX_REVERB_PRESET_PLAIN, EFX_REVERB_PRESET_PARKINGLOT,
            EFX_REVERB_PRESET_SEWERPIPE, EFX_REVERB_PRESET_UNDERWATER, EFX_REVERB_PRESET_DRUGGED,
            EFX_REVERB_PRESET_DIZZY, EFX_REVERB_PRESET_PSYCHOTIC,
        };
        // Catches a missing or extra entry when compiling, but not two entries that changed
        // places.
        static_assert(sizeof(kEnvironments) / sizeof(kEnvironments[0]) == kReverbPresetCount - 1,
                      "every environment after Off has its record");
        presets[0] = OffPreset();
        // Off takes slot 0, which shifts the rest by one: preset 2, PaddedCell, reads
        // kEnvironments[1].
        for (int i = 1; i < kReverbPresetCount; ++i)
            presets[i] = FromEnvironment(i, kEnvironments[i - 1]);
    }
};
}  // namespace

const ReverbProperties& GetReverbPreset(int preset)
{
    // Built on the first call; the language makes other threads wait until that is done. The table
    // is const afterwards, so returned references stay valid and need no lock.
    static const PresetTable s_Table;
    // A number outside 0 to 26 gives Off, so a bad preset means no reverb and never a read past
    // the table.
    if (preset < 0 || preset >= kReverbPresetCount)
        return s_Table.presets[0];
    return s_Table.presets[preset];
}
}  // namespace AudioKit
