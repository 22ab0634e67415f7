/*
 * Holds a range table for the built-in effects and runs those effects in place on interleaved
 * float blocks. Counts, defaults and clamping all come from the tables, and ProcessEffect hands a
 * unit's parameters to the routine for its type, which reads them by the same index. What must
 * outlast a block (filter history, delay lines, cursors, phase) is kept in the DSP object, so a
 * unit has to receive its blocks in order. The effects with delay lines call EnsureLines first,
 * which wipes that state when the line length or the number of lines changes.
 */
#include "Kits/Audio/DspEffects.h"

#include <algorithm>
#include <cmath>

#include "Kits/Audio/DSP.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
// A row's position in its table is the parameter's index, so rows can't be reordered without
// changing the p[...] reads in the Process functions.
struct ParameterRange
{
    float min, max, defaultValue;
};

// Shared by the low-pass and the high-pass. The lower bound of 1 for the second row keeps
// ProcessBiquad's division by p[1] away from zero.
const ParameterRange kLowPass[] = {{10.0f, 22000.0f, 5000.0f}, {1.0f, 10.0f, 1.0f}};
const ParameterRange kEcho[] = {
    {1.0f, 5000.0f, 500.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 16.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};
const ParameterRange kDistortion[] = {{0.0f, 1.0f, 0.5f}};
// The longest delay (100 ms) at full depth (1) swings up to 200 ms. Raising either limit means
// lengthening the quarter-second line in ProcessChorus.
const ParameterRange kChorus[] = {{0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.5f},
                                  {0.1f, 100.0f, 40.0f}, {0.0f, 20.0f, 0.8f}, {0.0f, 1.0f, 0.03f}};
// With the defaults the dry gain is 1 (0 mB) and the wet gain is 0 (room at -10000), so a reverb
// left untouched passes its input through unchanged.
const ParameterRange kReverb[] = {
    {-10000.0f, 0.0f, 0.0f},     {-10000.0f, 0.0f, -10000.0f}, {-10000.0f, 0.0f, 0.0f}, {0.1f, 20.0f, 1.0f},
    {0.1f, 2.0f, 0.5f},          {-10000.0f, 1000.0f, -10000.0f}, {0.0f, 0.3f, 0.02f},  {-10000.0f, 2000.0f, 0.0f},
    {0.0f, 0.1f, 0.04f},         {0.0f, 100.0f, 100.0f},       {0.0f, 100.0f, 100.0f}, {20.0f, 20000.0f, 5000.0f},
    {-10000.0f, 0.0f, 0.0f},     {20.0f, 1000.0f, 250.0f}};

struct Table
{
    const ParameterRange* ranges;
    int count;
};

// The counts are written by hand and must match the array lengths. A type without a table gets
// count 0, so the loops and index checks built on it never reach the null pointer.
Table TableOf(DSPType type)
{
    switch (type)
    {
        case kDSPTypeLowPass:
        case kDSPTypeHighPass: return {kLowPass, 2};
        case kDSPTypeEcho: return {kEcho, 5};
        case kDSPTypeDistortion: return {kDistortion, 1};
        case kDSPTypeChorus: return {kChorus, 7};
        case kDSPTypeSfxReverb: return {kReverb, 14};
        default: return {nullptr, 0};
    }
}


// Resonant second-order filter after the audio cookbook's low- and high-pass forms.
void ProcessBiquad(bool highPass, const float* p, std::vector<float>& memory, float* buffer, unsigned int frames,
                   int channels)
{
    const double rate = System::kOutputRate;
    // At half the output rate sin(w0) falls to zero, and above it alpha turns negative, which
    // makes the feedback unstable. The limit keeps the cutoff just below that point.
    const double cutoff = std::min<double>(p[0], rate * 0.49);
    const double w0 = 2.0 * M_PI * cutoff / rate;
    const double alpha = std::sin(w0) / (2.0 * p[1]);
    const double c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    // Every coefficient is divided by a0 here, so the recurrence below needs no division. For the
    // low-pass, (b0 + b1 + b2) / (1 + a1 + a2) comes to 1: a constant signal keeps its level.
    const double b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
    const double b0 = (highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0) / a0;
    const double b2 = b0;
    const double a1 = -2.0 * c / a0;
    const double a2 = (1.0 - alpha) / a0;
    // Four history values per channel. Resizing, unlike assigning, keeps the values already there,
    // so the filter runs on across blocks without a click; only new slots start at zero.
    memory.resize(static_cast<size_t>(channels) * 4, 0.0f);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* m = &memory[static_cast<size_t>(ch) * 4];
        double x1 = m[0], x2 = m[1], y1 = m[2], y2 = m[3];
        for (unsigned int i = 0; i < frames; ++i)
        {
            float& s = buffer[static_cast<size_t>(i) * channels + ch];
            // The input is copied before s is overwritten, because x1 must remember the unfiltered
            // sample.
            const double x = s;
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            s = static_cast<float>(y);
        }
        m[0] = static_cast<float>(x1);
        m[1] = static_cast<float>(x2);
        m[2] = static_cast<float>(y1);
        m[3] = static_cast<float>(y2);
    }
}

// Gives the effect `lines` delay lines of `length` slots in one array, with a cursor for each.
// Unchanged sizes return at once and keep the sound in the lines. Any change clears lines and
// cursors together, since an old cursor could point past the end of a shorter line.
void EnsureLines(std::vector<float>& memory, std::vector<unsigned int>& cursors, unsigned int& lineLength,
                 unsigned int length, size_t lines)
{
    if (lineLength == length && memory.size() == static_cast<size_t>(length) * lines)
        return;
    lineLength = length;
    memory.assign(static_cast<size_t>(length) * lines, 0.0f);
    cursors.assign(lines, 0);
}

// One interleaved line of `delay` frames; what comes out is fed back in, scaled by the decay.
void ProcessEcho(const float* p, std::vector<float>& memory, std::vector<unsigned int>& cursors,
                 unsigned int& lineLength, float* buffer, unsigned int frames, int channels)
{
    // Milliseconds to frames. At least one frame is needed, or the line would have no slot to read
    // or write.
    const unsigned int delay = std::max(1u, static_cast<unsigned int>(p[0] * System::kOutputRate / 1000.0f));
    EnsureLines(memory, cursors, lineLength, delay, static_cast<size_t>(channels));
    const float decay = p[1], dry = p[3], wet = p[4];
    // All channels of a frame lie side by side in the line, so the first cursor serves them all.
    unsigned int& cursor = cursors[0];
    for (unsigned int i = 0; i < frames; ++i)
    {
        float* slot = &memory[static_cast<size_t>(cursor) * channels];
        for (int ch = 0; ch < channels; ++ch)
        {
            float& s = buffer[static_cast<size_t>(i) * channels + ch];
            // The slot was written exactly `delay` frames ago, and must be read before it is
            // overwritten. With a decay of 0.5 a single peak of 1 comes back as 1, 0.5, 0.25 and
            // so on, each scaled by the wet mix.
            const float delayed = slot[ch];
            slot[ch] = s + delayed * decay;
            s = s * dry + delayed * wet;
        }
        cursor = cursor + 1 == delay ? 0 : cursor + 1;
    }
}

void ProcessDistortion(const float* p, float* buffer, unsigned int frames, int channels)
{
    // A level of 1 would divide by zero in the next line.
    const float level = std::min(p[0], 0.999f);
    // Level 0 gives k = 0 and leaves the signal alone. Level 0.5 gives k = 2: an input of 0.5
    // becomes 3 * 0.5 / (1 + 2 * 0.5) = 0.75, while 1 stays 1, so quiet parts rise and full scale
    // holds.
    const float k = 2.0f * level / (1.0f - level);
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i)
    {
        const float x = buffer[i];
        buffer[i] = (1.0f + k) * x / (1.0f + k * std::fabs(x));
    }
}

void ProcessChorus(const float* p, double& phase, std::vector<float>& memory, std::vector<unsigned int>& cursors,
                   unsigned int& lineLength, float* buffer, unsigned int frames, int channels)
{
    // Room for the longest delay swung by the full depth.
    const unsigned int length = static_cast<unsigned int>(System::kOutputRate * 0.25);
    // The length doesn't depend on the delay parameter, so moving the delay or depth while playing
    // doesn't wipe the lines. Unlike the echo's, each channel's line is contiguous.
    EnsureLines(memory, cursors, lineLength, length, static_cast<size_t>(channels));
    unsigned int& cursor = cursors[0];
    const double step = 2.0 * M_PI * p[5] / System::kOutputRate;
    const double base = p[4] * System::kOutputRate / 1000.0;
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            float* line = &memory[static_cast<size_t>(ch) * length];
            float& s = buffer[static_cast<size_t>(i) * channels + ch];
            // Written before the taps read, because a delay of one frame or little more
            // interpolates towards this newest sample.
            line[cursor] = s;
            float out = s * p[0];
            for (int tap = 0; tap < 3; ++tap)
            {
                // The three taps follow the same sine a third of a turn apart, so their delays
                // don't swing together.
                const double swing = std::sin(phase + tap * (2.0 * M_PI / 3.0));
                // The lower limit keeps both interpolation points at or behind the cursor, the
                // upper one keeps them from running round the ring into it.
                const double delay = std::clamp(base * (1.0 + p[6] * swing), 1.0, length - 2.0);
                // Adding the length keeps the position positive before the cast to unsigned. With
                // length 1000, cursor 3 and delay 10.5 it is 992.5: halfway between slots 992 and
                // 993.
                const double read = cursor - delay + length;
                const unsigned int i0 = static_cast<unsigned int>(read) % length;
                const unsigned int i1 = (i0 + 1) % length;
                const float frac = static_cast<float>(read - std::floor(read));
                out += (line[i0] + (line[i1] - line[i0]) * frac) * p[1 + tap];
            }
            s = out;
        }
        cursor = cursor + 1 == length ? 0 : cursor + 1;
        // The phase moves once per frame, after all channels, so they share the same swing.
        phase += step;
        if (phase > 2.0 * M_PI)
            phase -= 2.0 * M_PI;
    }
}

// Four damped combs in parallel into two all-passes in series, per channel; the comb feedback
// gives the decay time (-60 dB after p[3] seconds), the HF ratio and room HF the damping.
void ProcessReverb(const float* p, std::vector<float>& memory, std::vector<unsigned int>& cursors,
                   unsigned int& lineLength, float* buffer, unsigned int frames, int channels)
{
    // Line lengths in frames. The stride below is built on the longest comb, 1356, so a longer one
    // needs a larger stride.
    static const unsigned int kCombs[] = {1116, 1188, 1277, 1356};
    static const unsigned int kAllPasses[] = {556, 441};
    constexpr unsigned int kStereoSpread = 23;
    constexpr size_t kLines = 6;
    // The last slot of each comb line holds its damping filter's state.
    const unsigned int stride = 1356 + kStereoSpread + 1;
    // Six lines for each channel, all given the longest stride though most use less of it. The
    // lengths are fixed, so no parameter change clears the tail.
    EnsureLines(memory, cursors, lineLength, stride, kLines * channels);
    const float dry = MillibelsToGain(p[0]);
    // The factor 0.25 makes up for summing four combs.
    const float wet = MillibelsToGain(p[1]) * MillibelsToGain(p[7]) * 0.25f;
    // The share of the previous value kept by the combs' low-pass. With p[4] = 0.5, a p[2] of 0 mB
    // gives 0.05 and one of -10000 gives 0.75 + 0.05 = 0.8, a darker tail. The cap at 0.95 keeps
    // some new signal coming in.
    const float damping = std::clamp((1.0f - p[4] * 0.5f) * (1.0f - MillibelsToGain(p[2])) + 0.05f, 0.0f, 0.95f);
    float wetSignal[1024];
    // Works in pieces that fit the fixed wetSignal array. Cursors and damping state are stored
    // after each piece, so the cuts can't be heard.
    for (unsigned int offset = 0; offset < frames; offset += 1024)
    {
        const unsigned int count = std::min(1024u, frames - offset);
        float* block = buffer + static_cast<size_t>(offset) * channels;
        for (int ch = 0; ch < channels; ++ch)
        {
            std::fill(wetSignal, wetSignal + count, 0.0f);
            for (size_t line = 0; line < 4; ++line)
            {
                const unsigned int length = kCombs[line] + (ch & 1) * kStereoSpread;
                float* delay = &memory[(ch * kLines + line) * stride];
                unsigned int& cursor = cursors[ch * kLines + line];
                // One trip through the line loses the share of 60 dB that its length takes of the
                // decay time. Longer lines make fewer trips and so lose more on each, and all four
                // combs fade together.
                const float feedback = static_cast<float>(std::pow(10.0, -3.0 * length / System::kOutputRate / p[3]));
                float last = delay[stride - 1];
                for (unsigned int i = 0; i < count; ++i)
                {
                    const float out = delay[cursor];
                    last = out * (1.0f - damping) + last * damping;
                    // The damped value is fed back while the undamped one goes to the output, so
                    // highs fade with each trip rather than at once.
                    delay[cursor] = block[static_cast<size_t>(i) * channels + ch] + last * feedback;
                    cursor = cursor + 1 >= length ? 0 : cursor + 1;
                    wetSignal[i] += out;
                }
                delay[stride - 1] = last;
            }
            for (size_t line = 4; line < kLines; ++line)
            {
                const unsigned int length = kAllPasses[line - 4] + (ch & 1) * kStereoSpread;
                float* delay = &memory[(ch * kLines + line) * stride];
                unsigned int& cursor = cursors[ch * kLines + line];
                for (unsigned int i = 0; i < count; ++i)
                {
                    const float held = delay[cursor];
                    // The all-passes rewrite wetSignal in place, so the second one takes the first
                    // one's output. The stored value must be computed before wetSignal[i] is
                    // replaced.
                    delay[cursor] = wetSignal[i] + held * 0.5f;
                    wetSignal[i] = held - wetSignal[i];
                    cursor = cursor + 1 >= length ? 0 : cursor + 1;
                }
            }
            for (unsigned int i = 0; i < count; ++i)
            {
                // The dry input is overwritten only now, after all four combs have read this
                // channel from the block.
                float& s = block[static_cast<size_t>(i) * channels + ch];
                s = s * dry + wetSignal[i] * wet;
            }
        }
    }
}
}  // namespace

float MillibelsToGain(float mb)
{
    // 2000 mB is a factor of ten: 0 gives 1, -600 about 0.5 and -2000 gives 0.1. The lowest value
    // is cut to a true zero, where the formula would still leave 0.00001.
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}

int EffectParameterCount(DSPType type)
{
    return TableOf(type).count;
}

float ClampEffectParameter(DSPType type, int index, float value)
{
    const Table table = TableOf(type);
    // An index outside the table has no range, so the value comes back as it was.
    if (index < 0 || index >= table.count)
        return value;
    return std::clamp(value, table.ranges[index].min, table.ranges[index].max);
}

void SetEffectDefaults(DSP& dsp)
{
    // m_Parameters must have room for the longest table, the reverb's fourteen values. Types
    // without a table keep what they hold.
    const Table table = TableOf(dsp.m_Type);
    for (int i = 0; i < table.count; ++i)
        dsp.m_Parameters[i] = table.ranges[i].defaultValue;
}

void ProcessEffect(DSP& dsp, float* buffer, unsigned int frames, int channels)
{
    // Passed unchecked: the routines rely on values that already lie within the tables' ranges.
    const float* p = dsp.m_Parameters;
    switch (dsp.m_Type)
    {
        case kDSPTypeLowPass: ProcessBiquad(false, p, dsp.m_Memory, buffer, frames, channels); break;
        case kDSPTypeHighPass: ProcessBiquad(true, p, dsp.m_Memory, buffer, frames, channels); break;
        case kDSPTypeEcho:
            ProcessEcho(p, dsp.m_Memory, dsp.m_Cursors, dsp.m_LineLength, buffer, frames, channels);
            break;
        case kDSPTypeDistortion: ProcessDistortion(p, buffer, frames, channels); break;
        case kDSPTypeChorus:
            ProcessChorus(p, dsp.m_Phase, dsp.m_Memory, dsp.m_Cursors, dsp.m_LineLength, buffer, frames, channels);
            break;
        case kDSPTypeSfxReverb:
            ProcessReverb(p, dsp.m_Memory, dsp.m_Cursors, dsp.m_LineLength, buffer, frames, channels);
            break;
        default: break;
    }
}
}  // namespace AudioKit
