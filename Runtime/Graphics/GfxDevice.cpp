/*
 * Implements what all graphics back ends share: the current-device pointer, identifier counters,
 * the mapping from texture IDs to native names, the sorting of program strings, statistics
 * snapshots and the property block for the next draw. The constructor puts the shared state at its
 * start and the destructor releases it, while API work goes through virtual methods such as
 * SetWorldMatrix and CreateGLESProgram. The counters, the current-device pointer and the texture
 * ID map lie outside any one device, so they outlive it.
 */
#include "Runtime/Graphics/GfxDevice.h"

#include <atomic>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxTimer.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
GfxDevice* s_CurrentDevice = nullptr;
// Identifiers are taken from loading threads too. The first texture ID handed out is 11.
std::atomic<int32_t> s_TextureIDCounter(10);
std::atomic<int32_t> s_ComputeBufferIDCounter(0);
}

GfxDevice* CurrentGfxDevice()
{
    return s_CurrentDevice;
}

void SetCurrentGfxDevice(GfxDevice* device)
{
    s_CurrentDevice = device;
}

bool IsGfxDeviceCreated()
{
    return s_CurrentDevice != nullptr;
}

uint32_t GetPrimitiveCount(uint32_t indexCount, GfxPrimitiveType topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles:
            return indexCount / 3;
        case kPrimitiveTriangleStrip:
            return indexCount - 2;
        case kPrimitiveQuads:
            // Each whole quad counts as two triangles. Dividing first drops an incomplete quad: 8
            // indices give 4, 7 give 2.
            return indexCount / 4 * 2;
        case kPrimitiveLines:
            return indexCount / 2;
        case kPrimitiveLineStrip:
            return indexCount - 1;
        case kPrimitivePoints:
            return indexCount;
        default:
            return 0;
    }
}

GfxDevice::GfxDevice()
{
    ResetCommonState();
}

GfxDevice::~GfxDevice()
{
    DestroyCommonState();
    // Only the current device clears the pointer, so destroying an old device after another was
    // made current leaves the new one in place.
    if (s_CurrentDevice == this)
        s_CurrentDevice = nullptr;
}

void GfxDevice::ResetCommonState()
{
    m_Stats.ResetCounters();
    m_SavedStats.ResetCounters();
    m_ActiveRenderTexture = nullptr;
    m_InsideFrame = false;
    m_CurrentDepthFormat = kDepthFormatNone;
    // Each stage needs a valid table from the start, because GetBuiltinParamIndices dereferences
    // the pointer without a check.
    for (const BuiltinShaderParamIndices*& indices : m_BuiltinParamIndices)
        indices = &m_DefaultBuiltinParamIndices;
    m_VBOList.Clear();
    // The map is not a member of the device, so a repeated reset or a later device may find it
    // prepared already and must not prepare it again.
    TextureIdMap& textureIds = GetTextureIdMap();
    if (!textureIds.IsPrepared())
        textureIds.Prepare();
}

void GfxDevice::DestroyCommonState()
{
    m_VBOList.Clear();
    if (m_StaticBatch.indexBuffer)
    {
        ORVUN_FREE(kMemBatchedGeometry, m_StaticBatch.indexBuffer);
        // Nulling the pointer keeps a second call from freeing the buffer twice.
        m_StaticBatch.indexBuffer = nullptr;
    }
}

void GfxDevice::SetBuiltinParamIndices(ShaderType stage, const BuiltinShaderParamIndices* indices)
{
    m_BuiltinParamIndices[stage] = indices ? indices : &m_DefaultBuiltinParamIndices;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // The low two bits are the normalization mode and bit 2 is the backface flip: type 5 (binary
    // 101) gives mode 1 with the flip on.
    SetNormalModeAndFlip(NormalizationMode(transformType & 3), ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetScaleVector(float scale)
{
    m_BuiltinParamValues.SetScaleParam(Vector4f{0, 0, 0, scale});
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, ProgramOutputRecord& output)
{
    const GpuProgramStringKind kind = ClassifyGpuProgramString(source);
    if (kind != kGpuProgramStringGLES)
    {
        ReportUnusableGpuProgramString(kind, source, output);
        return nullptr;
    }
    if (!RendererTakesGLESPrograms(m_Renderer))
        return nullptr;
    // The back end receives only the text after the prefix, which the classification above has
    // matched.
    return CreateGLESProgram(source.substr(kGLESProgramPrefixLength), output);
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorSurfaces,
                                          RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace, uint32_t)
{
    // The flags are dropped here; a back end that makes use of them has to override this method.
    SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace);
}

bool GfxDevice::IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat,
                                          DepthBufferFormat) const
{
    // Only the size is tested, and the limit itself is allowed: at a limit of 128, 128 x 128
    // passes and 129 x 64 fails. Both formats are ignored.
    const uint32_t maxSize = uint32_t(gGraphicsCaps.maxRenderTextureSize);
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::CreateTextureID()
{
    return NextTextureID();
}

TextureID GfxDevice::NextTextureID()
{
    // fetch_add returns the value before the step, hence the + 1: a counter at 10 gives 11. As one
    // atomic step it gives threads calling at once different IDs.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, uint32_t nativeName)
{
    TextureIdMap& textureIds = GetTextureIdMap();
    // Registering a known ID again replaces its native name instead of inserting a second entry.
    if (TextureIdMap::Entry* entry = textureIds.Find(texture))
        entry->value = nativeName;
    else
        textureIds.Insert(texture, nativeName);
}

uint32_t GfxDevice::GetNativeTextureID(TextureID texture) const
{
    const TextureIdMap::Entry* entry = GetTextureIdMap().Find(texture);
    return entry ? entry->value : 0;
}

void GfxDevice::BeginStatsTiming()
{
    GfxDeviceStats::TimingWindow& timing = m_Stats.GetTiming();
    timing.active = true;
    timing.start = GetGfxTimeSeconds();
}

void GfxDevice::EndStatsTiming()
{
    GfxDeviceStats::TimingWindow& timing = m_Stats.GetTiming();
    timing.active = false;
    // Adds to the total rather than replacing it, so several Begin/End pairs in a frame sum up:
    // windows of 2 and 3 ms add 5 ms. The start read here is the one BeginStatsTiming stored.
    timing.total += float(GetGfxTimeSeconds() - timing.start);
}

// The screen figures and the window's start stay with each record.
void GfxDevice::SaveStats()
{
    m_SavedStats.GetCounters() = m_Stats.GetCounters();
    m_SavedStats.GetTiming().total = m_Stats.GetTiming().total;
    m_SavedStats.GetTiming().active = m_Stats.GetTiming().active;
}

void GfxDevice::RestoreStats()
{
    // Whatever was counted since SaveStats is overwritten, so draws made in between leave no trace
    // in the frame's counters.
    m_Stats.GetCounters() = m_SavedStats.GetCounters();
    m_Stats.GetTiming().total = m_SavedStats.GetTiming().total;
    m_Stats.GetTiming().active = m_SavedStats.GetTiming().active;
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyEntry* entries, size_t entryCount, const float* values,
                                      size_t valueCount)
{
    // Both arrays are copied and replace the previous block whole, without merging. They must come
    // from the same block, since each entry's valueOffset is a position in the values.
    m_PropertyEntries.assign(entries, entries + entryCount);
    m_PropertyValues.assign(values, values + valueCount);
}

void GfxDevice::ClearMaterialProperties()
{
    m_PropertyEntries.clear();
    m_PropertyValues.clear();
}
