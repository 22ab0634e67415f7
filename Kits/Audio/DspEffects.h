#pragma once
// The built-in effects behind DSP units made by type: parameter tables (count, defaults, ranges)
// and the processing of a block. Parameters by index:
//   low-pass, high-pass: 0 cutoff (Hz, 10..22000), 1 resonance Q (1..10)
//   echo: 0 delay (ms, 1..5000), 1 decay ratio (0..1), 2 channels (0..16), 3 dry mix, 4 wet mix (0..1)
//   distortion: 0 level (0..1)
//   chorus: 0 dry mix, 1..3 wet mix of the three taps (0..1), 4 delay (ms, 0.1..100),
//           5 rate (Hz, 0..20), 6 depth (0..1)
//   SFX reverb: 0 dry level, 1 room, 2 room HF (mB), 3 decay time (s), 4 decay HF ratio,
//           5 reflections level, 6 reflections delay (s), 7 reverb level, 8 reverb delay (s),
//           9 diffusion, 10 density (%), 11 HF reference (Hz), 12 room LF (mB), 13 LF reference (Hz)

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
class DSP;

// -10000 and below is silence.
float MillibelsToGain(float mb);
int EffectParameterCount(DSPType type);
float ClampEffectParameter(DSPType type, int index, float value);
void SetEffectDefaults(DSP& dsp);
void ProcessEffect(DSP& dsp, float* buffer, unsigned int frames, int channels);
}  // namespace AudioKit
