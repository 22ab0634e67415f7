/*
 * Numbers the labels that allocations carry and declares the lookup of their names. The numbers
 * run from 0 without gaps, so a label can index a table of allocators or names directly, and
 * kMemLabelCount gives the size of such a table. Numbers outside the list can still be passed as
 * custom labels; they share the default label's allocator.
 */
#pragma once
#include <cstdint>

// Every allocation names one of these; the allocator registry routes each label to its allocator.
enum MemoryLabel : int32_t
{
    kMemDefault = 0, kMemPermanent, kMemNewDelete, kMemMallocFree, kMemThread, kMemPVS, kMemManager,
    kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemParticles,
    kMemTexture, kMemShader, kMemTextureCache, kMemGfxDevice, kMemGfxThread, kMemAnimation, kMemAudio,
    kMemAudioData, kMemAudioProcessing, kMemFMOD, kMemFont, kMemPhysics, kMemSerialization, kMemIO, kMemIO2,
    kMemThreadStack, kMemTextAsset, kMemGarbageCollector, kMemGLib, kMemGLibImage, kMemMono, kMemMonoCode,
    kMemBaseObject, kMemResource, kMemRenderer, kMemTransform, kMemFile, kMemTempOverflow, kMemNetwork,
    kMemWebCam, kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString, kMemCulling, kMemSkinning,
    kMemTerrain, kMemShadow, kMemSTL, kMemString, kMemStaticString, kMemDynamicArray, kMemUTF16String,
    kMemUtility, kMemCurl, kMemPoolAlloc, kMemNavigation, kMemAssetServerCache, kMemTypeTree, kMemScriptManager,
    kMemSubstance, kMemSprites, kMemClusterRenderer, kMemEditorGui, kMemEditorUtility, kMemVersionControl,
    kMemUndoBuffer, kMemUndo, kMemAssetDatabase, kMemPreviewImage, kMemAssetImporter, kMemFBXImporter,
    kMemTempAlloc, kMemWiiDefault1, kMemWiiDefault2, kMemWiiRVLAux1, kMemWiiRVLAux2, kMemWiiRenderTexture,
    kMemWiiStrapReminder, kMemWiiHBM, kMemWiiMovie, kMemWiiInput, kMemWiiNand, kMemWiiVI, kMemWiiSkinning,
    kMemWiiPThreads, kMemPS3VideoMemory, kMemPS3RingBuffers, kMemPS3RSXBuffers, kMemPS3DelayedRelease,
    kMemWinRTTLS,
    kMemLabelCount
};
// Inserting or removing a label shifts all those after it, and these fixed points stop the build
// when that happens: one more label before kMemManager would make it 7. Two labels swapped between
// the points would go unnoticed.
static_assert(kMemNewDelete == 2 && kMemManager == 6 && kMemBaseObject == 35 && kMemTempOverflow == 40 &&
                  kMemMemoryProfiler == 44 && kMemStaticString == 52 && kMemTempAlloc == 74 && kMemLabelCount == 93,
              "label numbers are part of the allocator routing");

// The label's name as the out-of-memory report shows it; "Custom" beyond the known labels.
const char* GetMemoryLabelName(int label);
