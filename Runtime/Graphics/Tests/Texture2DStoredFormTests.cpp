/*
 * Follows textures through their stored form: writing, reading back, damage in single fields,
 * reloading from disk and upload to a recording device. The damage tests serialize a good texture
 * to memory, overwrite one field at a known offset and read the bytes into a new object. The
 * threaded tests put a file-reading operation on the preload manager's queue and watch, through
 * the device's upload hook, when uploads happen and which locks are held. Because device records
 * accumulate, tests that count uploads after other device work clear them first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Tests/TextureFixture.h"

namespace
{
// A mip-mapped RGBA32 texture with distinct pixels and settings away from the defaults.
Texture2D* MakeStoredTexture(Texture2D* texture, int width, int height)
{
    // The texture is passed in rather than created here, so callers can choose between a plain
    // object and one that belongs to a file.
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, 0));
    // As 7 is odd, the byte pattern repeats only after 256 bytes, so data shifted by less than
    // that cannot compare equal.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        texture->GetImageData()[i] = uint8_t(i * 7);
    texture->SetFilterMode(2);
    texture->SetAnisoLevel(3);
    texture->SetMipMapBias(0.25f);
    texture->SetWrapMode(1);
    texture->SetLightmapFormat(2);
    texture->SetStoredColorSpaceNoDirty(1);
    return texture;
}

TEST_F(TextureTest, TypeTreeListsTheStoredFieldsInOrder)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // The indentation gives the depth in the tree. A change to this order or to a field's size
    // also moves the byte offsets that the damage tests below rely on. The settings node has size
    // 16 because it holds four 4-byte fields.
    const std::vector<std::string> expected = {
        "Base: Texture2D size=-1 flags=0x8000",
        "  m_Name: string size=-1 flags=0x8001",
        "    Array: Array size=-1 flags=0x4001",
        "      size: int size=4 flags=0x1",
        "      data: char size=1 flags=0x1",
        "  m_Width: int size=4 flags=0x10",
        "  m_Height: int size=4 flags=0x10",
        "  m_CompleteImageSize: int size=4 flags=0x10",
        "  m_TextureFormat: int size=4 flags=0x1",
        "  m_MipMap: bool size=1 flags=0x10",
        "  m_IsReadable: bool size=1",
        "  m_ReadAllowed: bool size=1 flags=0x4010",
        "  m_ImageCount: int size=4 flags=0x10",
        "  m_TextureDimension: int size=4 flags=0x1",
        "  m_TextureSettings: GLTextureSettings size=16",
        "    m_FilterMode: int size=4",
        "    m_Aniso: int size=4",
        "    m_MipBias: float size=4",
        "    m_WrapMode: int size=4",
        "  m_LightmapFormat: int size=4",
        "  m_ColorSpace: int size=4",
        "  image data: TypelessData size=-1 flags=0x4000",
        "    size: int size=4",
        "    data: UInt8 size=1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(*texture)));
}

TEST_F(TextureTest, StoredFormRoundTrip)
{
    Texture2D* source = MakeStoredTexture(Create<Texture2D>(), 8, 4);
    source->SetName("checker");
    Texture2D* copy = Create<Texture2D>();
    LogCapture log;
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    // A sound texture must load without a single log entry, which is what sets it apart from the
    // damaged ones below.
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_STREQ("checker", copy->GetName());
    EXPECT_EQ(8, copy->ImageWidth());
    EXPECT_EQ(4, copy->ImageHeight());
    EXPECT_TRUE(copy->HasMipMap());
    // The chain for 8 x 4 is 8x4, 4x2, 2x1 and 1x1, so four levels.
    EXPECT_EQ(4, copy->CountMipmaps());
    EXPECT_EQ(source->GetCompleteImageSize(), copy->GetCompleteImageSize());
    EXPECT_EQ(1, copy->GetImageCount());
    // memcmp needs real data on both sides, so a missing copy has to end the test here.
    ASSERT_NE(nullptr, copy->GetImageData());
    EXPECT_EQ(0, std::memcmp(source->GetImageData(), copy->GetImageData(), size_t(source->GetCompleteImageSize())));
    EXPECT_EQ(2, copy->GetFilterMode());
    EXPECT_EQ(3, copy->GetAnisoLevel());
    EXPECT_EQ(0.25f, copy->GetMipMapBias());
    EXPECT_EQ(1, copy->GetWrapMode());
    EXPECT_EQ(2, copy->GetLightmapFormat());
    EXPECT_EQ(1, copy->GetStoredColorSpace());
    EXPECT_EQ(kTexDim2D, copy->GetTextureDimension());
    EXPECT_EQ(8, copy->DeviceWidth());
}

// Offsets of the fields in the stored form of a texture named "abc": the name takes 8 bytes.
enum StoredOffset
{
    // Four bytes of length, three characters and one byte of padding make up the 8 bytes of the
    // name. Another name length may move the fields after it.
    kWidthAt = 8,
    kHeightAt = 12,
    kImageSizeAt = 16,
    kFormatAt = 20,
    // The format ends at 24 and three one-byte bools follow; 27 is rounded up to the next multiple
    // of four, 28.
    kImageCountAt = 28,
    kDimensionAt = 32,
};

TEST_F(TextureTest, DamagedStoredTexturesAreLeftWithoutPixels)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32);
    source->SetName("abc");
    dynamic_array<UInt8> good(kMemSerialization);
    WriteObjectToMemory(*source, good, 0);
    int32_t width = 0;
    std::memcpy(&width, &good[kWidthAt], 4);
    // Confirms that the offsets fit the real layout; otherwise the cases below would damage some
    // other field than they name.
    ASSERT_EQ(4, width);
    struct Case
    {
        const char* name;
        int offset;
        int32_t value;
    };
    // The good texture holds 4 * 4 * 4 = 64 bytes, so 65 cannot match and two images would need
    // 128. An image count of 0x40000000 times 64 is 2^36, which becomes 0 in 32 bits, so a product
    // checked in that width would look small. A 4 x 4 DXT1 image is one block of 8 bytes, not 64.
    const Case cases[] = {
        {"invalid format", kFormatAt, 20},
        {"width above 10000", kWidthAt, 10001},
        {"negative height", kHeightAt, -4},
        {"image size not that of the stored size", kImageSizeAt, 65},
        {"image count that overflows the product", kImageCountAt, 0x40000000},
        {"more images than bytes", kImageCountAt, 2},
        {"compressed format whose size differs", kFormatAt, kTexFormatDXT1},
    };
    // Damaged fields are refused even when no pixels are stored.
    Texture2D* empty = Create<Texture2D>();
    empty->SetName("abc");
    dynamic_array<UInt8> withoutPixels(kMemSerialization);
    WriteObjectToMemory(*empty, withoutPixels, 0);
    const int32_t invalidFormat = 20;
    std::memcpy(&withoutPixels[kFormatAt], &invalidFormat, 4);
    {
        LogCapture log;
        ReadObjectFromMemory(*empty, withoutPixels, 0);
        // One message is expected although there is no pixel data whose size could disagree with
        // the fields.
        EXPECT_EQ(1u, log.Messages().size()) << log.AllText();
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage to one field at a time.
        dynamic_array<UInt8> damaged = good;
        std::memcpy(&damaged[size_t(c.offset)], &c.value, 4);
        Texture2D* copy = Create<Texture2D>();
        LogCapture log;
        ReadObjectFromMemory(*copy, damaged, 0);
        EXPECT_EQ(nullptr, copy->GetImageData());
        ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
        // The message names the texture, so the name has to be read before the damage is reported.
        EXPECT_NE(std::string::npos, log.Messages()[0].find("Texture2D 'abc' is damaged")) << log.AllText();
        // Nothing to upload, and saying so.
        log.Clear();
        copy->OnLoaded(kLoadModeCreatedByCode);
        // The upload records are not cleared between cases, so this also holds for the cases
        // already run.
        EXPECT_TRUE(m_Device->GetTextureUploads().empty());
        DestroyObjectLocked(copy);
    }
}

// A 2D texture goes to the device as one whatever dimension its file names: 1 is the old
// name for it, anything else is damage the device must not see.
TEST_F(TextureTest, StoredDimensionOtherThan2DUploadsAs2D)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32);
    source->SetName("abc");
    dynamic_array<UInt8> good(kMemSerialization);
    WriteObjectToMemory(*source, good, 0);
    int32_t stored = 0;
    std::memcpy(&stored, &good[kDimensionAt], 4);
    // Guards the offset in the same way as the width check in the test before.
    ASSERT_EQ(kTexDim2D, stored);
    for (const int32_t dimension : {0, 1, 3, 4, 7, -5, 0x7fffffff})
    {
        SCOPED_TRACE(dimension);
        dynamic_array<UInt8> damaged = good;
        std::memcpy(&damaged[kDimensionAt], &dimension, 4);
        Texture2D* copy = Create<Texture2D>();
        ReadObjectFromMemory(*copy, damaged, 0);
        // Clearing before OnLoaded makes entry 0 below the upload of this copy. That an upload
        // happens at all shows that a wrong dimension, unlike the damage above, does not cost the
        // texture its pixels.
        m_Device->ClearTextureRecords();
        copy->OnLoaded(kLoadModeCreatedByCode);
        ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
        EXPECT_EQ(kTexDim2D, m_Device->GetTextureUploads()[0].dimension);
        EXPECT_EQ(kTexDim2D, copy->GetTextureDimension());
        DestroyObjectLocked(copy);
    }
}

TEST_F(TextureTest, NonReadableTextureReloadsFromItsFile)
{
    const std::string path = PathOf("textures.assets");
    Texture2D* stored = MakeStoredTexture(MakeInFile<Texture2D>(path, 1), 4, 4);
    stored->SetIsReadable(false);
    // The pixels are copied now because UnloadAllObjects destroys the texture that owns them.
    const std::vector<uint8_t> pixels(stored->GetImageData(), stored->GetImageData() + stored->GetCompleteImageSize());
    ASSERT_TRUE(WriteToDisk(path, {stored}));
    UnloadAllObjects();

    Texture2D* texture = static_cast<Texture2D*>(
        GetPersistentManager()->LoadObjectNow(GetPersistentManager()->InstanceIdForPathAndPathId(path, 1)));
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
    EXPECT_EQ(pixels, m_Device->GetTextureUploads()[0].data);
    // After its upload a non-readable texture keeps no pixels in memory, so the second upload
    // further down can only get them from the file.
    EXPECT_EQ(nullptr, texture->GetImageData());
    // The file holds filter mode 2; changing it to 0 before the reload shows whether reading the
    // file again overwrites the live settings.
    texture->SetFilterMode(0);
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(1u, m_Device->GetDeletedTextures().size());
    LogCapture log;
    texture->UploadToGfxDevice();
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_EQ(2u, m_Device->GetTextureUploads().size());
    EXPECT_EQ(pixels, m_Device->GetTextureUploads()[1].data);
    // The settings changed at run time survive the reload.
    EXPECT_EQ(0, texture->GetFilterMode());
    EXPECT_EQ(0, LastParams(texture->GetTextureID())->filter);
    // The pixels fetched for the second upload are released again as well.
    EXPECT_EQ(nullptr, texture->GetImageData());
}

// Whether the pending list's mutex was held while the device took each upload, seen from
// another thread (the mutex is recursive, so the uploading thread itself could always take it).
class PendingLockProbe
{
public:
    explicit PendingLockProbe(RecordingGfxDevice& device)
    {
        // The hook keeps a pointer to this probe, so the probe must outlive the uploads made while
        // the hook is set.
        device.SetUploadHook([this] {
            bool taken = false;
            std::thread probe([&taken] {
                // TryLock fails only while another thread owns the mutex, here the uploading one.
                // A lock that was obtained is given back at once so that the uploading thread can
                // go on.
                taken = Texture2D::GetPendingUploadMutex().TryLock();
                if (taken)
                    Texture2D::GetPendingUploadMutex().Unlock();
            });
            // The join comes before the read of taken, which the probe thread writes.
            probe.join();
            m_HeldDuringUpload.push_back(!taken);
        });
    }
    // Holds one entry per upload, in upload order; true means the list was locked.
    std::vector<bool> m_HeldDuringUpload;
};

TEST_F(TextureTest, PendingUploadsKeepTheListLockedOnlyAboveHalfAMegabyte)
{
    PendingLockProbe probe(*m_Device);
    Texture2D* small = MakeTexture(256, 256, kTexFormatRGBA32); // 262144 bytes
    Texture2D* second = MakeTexture(256, 256, kTexFormatRGBA32);
    small->OnLoadedOnWorkerThread();
    second->OnLoadedOnWorkerThread();
    UploadPendingTextures();
    // Together the two textures take 2 * 262144 = 524288 bytes, exactly half a megabyte. The limit
    // itself still counts as small, so the list is not kept locked.
    EXPECT_EQ((std::vector<bool>{false, false}), probe.m_HeldDuringUpload);
    // One more row gives 256 * 257 * 4 = 263168 bytes; with the small texture that is 525312, just
    // over the limit, and both uploads then run under the lock.
    Texture2D* large = MakeTexture(256, 257, kTexFormatRGBA32);
    small->OnLoadedOnWorkerThread();
    large->OnLoadedOnWorkerThread();
    UploadPendingTextures();
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), probe.m_HeldDuringUpload);
    // A texture destroyed while queued is dropped from the list.
    second->OnLoadedOnWorkerThread();
    DestroyObjectLocked(second);
    UploadPendingTextures();
    // The count stays at four, so the destroyed texture never reached the device.
    EXPECT_EQ(4u, probe.m_HeldDuringUpload.size());
}

// Reads a whole file on the loading thread and waits there until the main thread integrated it.
class ReadFileOperation : public PreloadManagerOperation
{
public:
    explicit ReadFileOperation(const std::string& path) : m_Path(path) {}
    void RunOnLoadingThread() override
    {
        std::vector<int> instanceIDs;
        // The order matters: the objects are read here, then this thread blocks until the main
        // thread has integrated them, and only then is the operation marked done. A caller that
        // sees it done can therefore look the objects up.
        GetPersistentManager()->LoadWholeFileThreaded(m_Path, nullptr, instanceIDs, false, nullptr);
        GetPersistentManager()->WaitUntilIntegrated();
        SetProgress(1.0f);
        SetDone();
    }
    bool NeedsMainThreadIntegration() override { return false; }

private:
    std::string m_Path;
};

TEST_F(TextureTest, TexturesReadOnTheLoadingThreadUploadBeforeIntegration)
{
    const std::string path = PathOf("loaded.assets");
    Texture2D* large = MakeStoredTexture(MakeInFile<Texture2D>(path, 1), 512, 512);
    Texture2D* small = MakeStoredTexture(MakeInFile<Texture2D>(path, 2), 16, 16);
    // The IDs are taken before the unload, because the pointers die with it while the IDs still
    // find the reloaded objects.
    const int largeID = large->GetInstanceID();
    const int smallID = small->GetInstanceID();
    // The large texture alone is 512 * 512 * 4 bytes, a full megabyte before its smaller mips, so
    // this load also passes the half-megabyte limit.
    ASSERT_TRUE(WriteToDisk(path, {large, small}));
    UnloadAllObjects();
    m_Device->ClearTextureRecords();

    // The hook captures this vector by reference, so it has to be declared before the load starts
    // and stay alive through it.
    std::vector<bool> integratedAtUpload;
    // The upload runs on the main thread, the map's only writer, inside the pending-upload lock:
    // taking the map lock there would order the two locks against destroying a texture, which
    // takes the map lock first.
    m_Device->SetUploadHook([&] {
        // Records true if either texture can already be found by its ID, not just the one being
        // uploaded.
        integratedAtUpload.push_back(Object::IDToPointerNoLock(largeID) != nullptr ||
                                     Object::IDToPointerNoLock(smallID) != nullptr);
    });
    LogCapture log;
    ReadFileOperation* operation = new ReadFileOperation(path);
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The state is read before Release gives up the test's reference to the operation.
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    DestroyPreloadManager();
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    // Each texture uploaded once, from the pending list, while it was not yet in the map; the
    // integration's OnLoaded found it uploaded.
    EXPECT_EQ((std::vector<bool>{false, false}), integratedAtUpload);
    Texture2D* loaded = static_cast<Texture2D*>(Object::IDToPointer(largeID));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->IsUploaded());
    EXPECT_EQ(2u, m_Device->GetTextureUploads().size());
}

TEST_F(TextureTest, DamagedSettingsReadOnTheLoadingThreadReachTheDeviceRepaired)
{
    const std::string path = PathOf("damaged.assets");
    Texture2D* stored = MakeStoredTexture(MakeInFile<Texture2D>(path, 1), 16, 16);
    // Both fields are written directly in the settings and not through the setters, so the file
    // stores the out-of-range values as they are.
    stored->GetSettings().m_FilterMode = 17;
    stored->GetSettings().m_WrapMode = -4;
    const int storedID = stored->GetInstanceID();
    ASSERT_TRUE(WriteToDisk(path, {stored}));
    UnloadAllObjects();
    m_Device->ClearTextureRecords();

    ReadFileOperation* operation = new ReadFileOperation(path);
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    DestroyPreloadManager();
    // The upload from the pending list comes before the integration's repair; it must not hand
    // the device modes it has no entry for.
    Texture2D* loaded = static_cast<Texture2D*>(Object::IDToPointer(storedID));
    ASSERT_NE(nullptr, loaded);
    const RecordingGfxDevice::TextureParams* params = LastParams(loaded->GetTextureID());
    // A null result would mean that the device never received parameters for this texture.
    ASSERT_NE(nullptr, params);
    // The filter of 17 arrives as trilinear and the wrap mode of -4 as repeat.
    EXPECT_EQ(int(kTexFilterTrilinear), params->filter);
    EXPECT_EQ(int(kTexWrapRepeat), params->wrap);
}
}  // namespace
