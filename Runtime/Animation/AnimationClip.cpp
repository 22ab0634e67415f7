/*
 * Keeps a clip's curves, events and compiled muscle clip in step with whoever plays them. Most
 * changes end in ClipWasModified, which messages the users, forgets the cached time range and
 * calls the one callback that serves the animation states. Writing, reading, remapping and type
 * tree building share a single Transfer template, so the field order is laid down once. A read is
 * checked afterwards, and a damaged clip is emptied rather than half kept. The muscle clip lives
 * in the clip's own chained allocator, so its pointer is set to null before that allocator is
 * reset.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// One callback for the whole program, null until set; setting another replaces it.
AnimationClip::DidModifyClipCallback s_DidModifyClip = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// An inverted range is the neutral start for widening: (inf, -inf) widened by (0.5, 2) gives (0.5,
// 2). It doubles as the mark for a range that has yet to be computed.
const std::pair<float, float> kRangeNotComputed(kInfinity, -kInfinity);
constexpr uint32_t kMuscleClipBlockSize = 4096;

template <class Curves>
void WidenByCurves(const Curves& curves, std::pair<float, float>& range)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> own = record.curve.GetRange();
        range.first = std::min(range.first, own.first);
        range.second = std::max(range.second, own.second);
    }
}

// The stored size is the blob's in-memory size; a damaged one must not reserve more than the
// stream could fill. What does not fit grows the chain.
size_t MuscleClipReservation(BinaryReadTransfer& transfer, uint32_t storedSize)
{
    // With 1000000 stored and 200 bytes left in the stream, 200 is reserved. Overload resolution
    // prefers this plain function to the template below for a BinaryReadTransfer.
    return std::min<size_t>(storedSize, transfer.GetCursor().GetBytesLeft());
}
template <class TransferFunction>
size_t MuscleClipReservation(TransferFunction&, uint32_t storedSize)
{
    return storedSize;
}

// The muscle clip's stored form under the clip's field name; its blob memory is the clip's.
struct MuscleClipNode
{
    static const char* GetTypeString() { return kelvara::ClipMuscleConstant::GetTypeString(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The allocator goes along so that whatever the read allocates lands in the clip's memory
        // and is released with it.
        constant->Transfer(transfer, *allocator);
    }
    kelvara::ClipMuscleConstant* constant;
    kelvara::memory::ChainedAllocator* allocator;
};
}  // namespace

Motion::~Motion()
{
    // Runs after the derived destructor, so the users are still linked when ~AnimationClip sends
    // its last message.
    m_Users.Clear();
}

AnimationClip::AnimationClip(MemoryLabel label) : Motion(label), m_MuscleClipAllocator(kMuscleClipBlockSize)
{
}

AnimationClip::~AnimationClip()
{
    // Null says that the clip is going away. The call comes before m_StateList is cleared, since
    // the callback needs the list to find the states.
    if (s_DidModifyClip)
        s_DidModifyClip(nullptr, m_StateList);
    // Set to null before the message, so a user that asks for the muscle clip gets null and not
    // memory that is about to be released.
    m_MuscleClip = nullptr;
    m_Users.SendMessage(kOnDidModifyMotionMessage);
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_ClipBindingConstant.genericBindings.clear();
    m_Events.clear();
    m_PPtrCurves.clear();
    m_FloatCurves.clear();
    m_ScaleCurves.clear();
    m_PositionCurves.clear();
    m_RotationCurves.clear();
    m_StateList.Clear();
    m_MuscleClipAllocator.Reset();
}

void AnimationClip::InitializeClass()
{
    // The last argument is the name Transfer uses, so a value stored as m_UseCompression ends up
    // in m_Compressed.
    RegisterFieldNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    s_DidModifyClip = callback;
}

void AnimationClip::OnLoaded(int)
{
    // False keeps the muscle clip that was just read; true would throw it away.
    ClipWasModified(false);
}

void AnimationClip::ClearMuscleClip()
{
    // Sends no notice; that is left to the caller. The bindings go too, because they describe the
    // curves of the compiled clip.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_MuscleClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

void AnimationClip::SetMuscleClip(
    const std::function<kelvara::ClipMuscleConstant*(kelvara::memory::Allocator&)>& build)
{
    // The old blob is released before build runs, so build must not read from it. If build returns
    // null, the size stays 0 and GetMuscleClip returns null.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_MuscleClipAllocator.Reset();
    m_MuscleClip = build(m_MuscleClipAllocator);
    // The stored size is what a read reserves.
    if (m_MuscleClip)
        m_MuscleClipSize = uint32_t(m_MuscleClipAllocator.GetUsedSize());
    // True would clear the clip that was just built.
    ClipWasModified(false);
}

void AnimationClip::ClipWasModified(bool clearMuscleClip)
{
    // Clearing comes first, so users who react to the message no longer find the old muscle clip.
    if (clearMuscleClip)
        ClearMuscleClip();
    m_Users.SendMessage(kOnDidModifyMotionMessage);
    // Reset before the callback, so a state that asks for the range from there gets a fresh one.
    m_CachedRange = kRangeNotComputed;
    if (s_DidModifyClip)
        s_DidModifyClip(this, m_StateList);
}

void AnimationClip::CheckConsistency()
{
    // Types 1 to 3 are valid. Any other, such as 0 or 7, loses its muscle clip and becomes 1,
    // which IsAnimatorMotion does not accept.
    if (m_AnimationType >= 1 && m_AnimationType <= 3)
        return;
    ClearMuscleClip();
    m_AnimationType = 1;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    std::pair<float, float> range = kRangeNotComputed;
    WidenByCurves(m_RotationCurves, range);
    WidenByCurves(m_PositionCurves, range);
    WidenByCurves(m_ScaleCurves, range);
    WidenByCurves(m_FloatCurves, range);
    // An object-reference key holds for one frame.
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        range.first = std::min(range.first, record.curve.front().time);
        // At a sample rate of 60, a last key at 2.0 ends the range at about 2.017. Taking front
        // and back relies on keys in ascending time.
        range.second = std::max(range.second, record.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // The first and last events are enough because AddEvent keeps the list sorted by time.
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Nothing widened the range. The fallback also differs from the mark, so the next call is
    // served from the cache.
    if (range == kRangeNotComputed)
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

void AnimationClip::FireAnimationEvents(float from, float to, Orvun::Component& target)
{
    // A handler may add events, which moves the list: each event fires from a copy, found by index.
    const auto fire = [&](size_t index) {
        // The copy also keeps the event intact while its handler runs.
        AnimationEvent event = m_Events[index];
        FireAnimationEvent(event, nullptr, target);
    };
    if (from == to)
        return;
    if (from < to)
    {
        // The test below leaves out an event exactly at from, so playback that starts at 0 fires
        // the first event here.
        if (from == 0.0f && !m_Events.empty() && m_Events[0].time == 0.0f)
            fire(0);
        for (size_t k = 0; k < m_Events.size(); ++k)
        {
            // From 0.4 to 1.0, events at 0.5 and 1.0 fire and one at 0.4 does not, as the previous
            // step already reached it.
            if (m_Events[k].time > from && m_Events[k].time <= to)
                fire(k);
        }
        return;
    }
    // Playback wrapped. From 0.9 to 0.2, an event at 0.95 fires in this loop and one at 0.1 in the
    // next, which keeps them in playback order.
    for (size_t k = 0; k < m_Events.size(); ++k)
    {
        if (m_Events[k].time > from)
            fire(k);
    }
    for (size_t k = 0; k < m_Events.size(); ++k)
    {
        if (m_Events[k].time < to)
            fire(k);
    }
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Finds the first event that is not earlier than the new one. With times 0, 1, 1, 2, a new
    // event at 1 goes to index 1.
    const auto position = std::find_if(m_Events.begin(), m_Events.end(),
                                       [&](const AnimationEvent& existing) { return !(existing.time < event.time); });
    AnimationEvent copy = event;
    // The stored copy must not hold on to a state from a firing of the event passed in.
    copy.firingState = nullptr;
    m_Events.insert(position, copy);
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        EnsureContinuity(record.curve);
    // Calls the callback directly instead of ClipWasModified, so the muscle clip and the cached
    // range stay.
    if (s_DidModifyClip)
        s_DidModifyClip(this, m_StateList);
}

void AnimationClip::CompressRotationCurves(CompressedCurves& output) const
{
    output.clear();
    // Sized up front so that entry k always matches rotation curve k.
    output.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t k = 0; k < m_RotationCurves.size(); ++k)
    {
        const QuaternionCurve& source = m_RotationCurves[k];
        output[k].Compress(source);
        // Checks the first key, with a small tolerance: -0.000001 passes quietly, -0.5 is
        // reported. The curve is compressed either way, and one call reports at most once.
        if (!reported && source.curve.GetKeyCount() > 0 && source.curve.GetKey(0).time < -0.00001f)
        {
            ORVUN_REPORT(kModeEngineLog,
                         FormatString("Animation Clip %s contains negative time keys. This may cause your animation "
                                      "to look wrong, as negative time keys are not supported in compressed "
                                      "animation clips!",
                                      GetName()),
                         GetInstanceID());
            reported = true;
        }
    }
}

void AnimationClip::DecompressRotationCurves(const CompressedCurves& input)
{
    // Replaces all rotation curves and sends no notice; after a load, OnLoaded does that.
    m_RotationCurves.clear();
    m_RotationCurves.resize(input.size());
    for (size_t k = 0; k < input.size(); ++k)
        input[k].Decompress(m_RotationCurves[k]);
}

void AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip)
        return;
    // Leaves m_MuscleClipSize alone. With a size of 0, GetMuscleClip still returns null while
    // GetStoredMuscleClip returns this default clip.
    m_MuscleClip = kelvara::CreateClipMuscleConstant(m_MuscleClipAllocator);
}

void AnimationClip::DropDamagedData(const char* reason)
{
    // The reason is placed directly before "it loads", so it is either empty or ends in "; ".
    ErrorStringObject(FormatString("The animation clip '%s' is damaged: %sit loads without its curves, events and "
                                   "muscle clip",
                                   GetName(), reason),
                      GetInstanceID());
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    m_Events.clear();
    ClearMuscleClip();
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the calls from here on is the stored layout, so moving or adding a field
    // changes what existing data means.
    transfer.SetVersion(4);
    TRANSFER(m_AnimationType);
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlagNotEditable);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlagNotEditable);
    transfer.Align();

    // Compressed clips keep plain rotation curves in memory only; the stored form is packed.
    const bool packed = m_Compressed && (transfer.IsReading() || transfer.IsWriting());
    // m_Compressed has been transferred by now, so a read already knows which form follows.
    // Remapping and type tree building never count as packed and see the plain curves.
    QuaternionCurves unused;
    CompressedCurves compressed;
    if (packed && transfer.IsWriting())
        CompressRotationCurves(compressed);
    // Both rotation fields are always transferred, which keeps the layout the same for either
    // form. A packed clip writes an empty list here, an unpacked one an empty list in the next
    // field.
    transfer.Transfer(packed ? unused : m_RotationCurves, "m_RotationCurves", kMetaFlagHidden);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlagHidden);
    if (packed && transfer.IsReading())
        DecompressRotationCurves(compressed);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaFlagHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaFlagHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaFlagHidden);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaFlagHidden);
    TRANSFER(m_SampleRate);
    TRANSFER(m_WrapMode);
    TRANSFER(m_Bounds);
    // Must come before the muscle clip, because the reservation below uses it.
    TRANSFER(m_MuscleClipSize);

    // Every stored clip holds a muscle clip, a default one where none was compiled.
    if (!m_MuscleClip)
        m_MuscleClipAllocator.Reserve(MuscleClipReservation(transfer, m_MuscleClipSize));
    // The node dereferences the pointer, so a clip must exist even when it is about to be read
    // into. Reserving first lets that creation use the reserved memory.
    EnsureMuscleClip();
    MuscleClipNode muscleClip{m_MuscleClip, &m_MuscleClipAllocator};
    transfer.Transfer(muscleClip, "m_MuscleClip");
    TRANSFER(m_ClipBindingConstant);
    transfer.Transfer(m_Events, "m_Events", kMetaFlagHidden);
}

// The template body is visible in this source only, so a further kind of transfer needs its own
// line here to link.
template void AnimationClip::Transfer(BinaryWriteTransfer& transfer);
template void AnimationClip::Transfer(BinaryReadTransfer& transfer);
template void AnimationClip::Transfer(PPtrRemapTransfer& transfer);
template void AnimationClip::Transfer(TypeTreeTransfer& transfer);

void AnimationClip::SerializeWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void AnimationClip::SerializeRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
    // A stream that ran short is handled first; the muscle clip is checked only when the whole
    // read succeeded.
    if (transfer.GetCursor().HasFailed())
        DropDamagedData("");
    else if (m_MuscleClip)
    {
        // An empty string means that no fault was found.
        const std::string fault = kelvara::CheckClipMuscleConstant(*m_MuscleClip);
        if (!fault.empty())
            DropDamagedData((fault + "; ").c_str());
    }
}

void AnimationClip::RemapReferences(PPtrRemapTransfer& transfer)
{
    // Like each pass through Transfer, this creates the default muscle clip if the clip has none.
    Transfer(transfer);
}

void AnimationClip::BuildTypeTree(TypeTreeTransfer& transfer)
{
    // Transfer adds only the fields, so the root node that holds them is opened and closed here.
    transfer.BeginNode("Base", GetTypeString(), this, kNoMetaFlags);
    Transfer(transfer);
    transfer.EndNode();
}
