// Materials loaded through the output cache, with the real kit and worker: the first generation
// writes "%u.cache" files and the folder's "__info" list in the bundle cache in use, a later one
// reads them instead of computing; missing and damaged files are generated again.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/Testing/CacheTesting.h"
#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "SubstanceSystemFixture.h"
#include "Testing/TempFolder.h"

namespace
{
// Two 4 x 4 outputs of one graph: the tint and the shade.
const char kPairPackage[] = "orvun-package 1\n"
                            "graph pair\n"
                            "input 1 tint 3 1 0 0 1\n"
                            "input 2 shade 3 0 0 1 1\n"
                            "input 3 $outputsize 8 2 2\n"
                            "output 10 front fill tint\n"
                            "output 11 back fill shade\n";

class ProceduralCacheStepTest : public SubstanceSystemTest
{
protected:
    void SetUp() override
    {
        SubstanceSystemTest::SetUp();
        m_Pair = this->Create<SubstanceArchive>();
        m_Pair->SetPackageData(reinterpret_cast<const uint8_t*>(kPairPackage), strlen(kPairPackage));
    }

    // A readable material of the "pair" graph loaded through the cache, named by the hash 9, 1.
    ProceduralMaterial* Pair()
    {
        ProceduralMaterial* material = this->Create<ProceduralMaterial>();
        material->SetName("pair");
        material->SetPrototypeName("pair");
        material->SetPackage(m_Pair);
        for (uint32_t output : {10u, 11u})
        {
            ProceduralTexture* texture = this->Create<ProceduralTexture>();
            texture->SetPackageOutputID(output);
            texture->SetFormat(1);
            material->GetTextureReferences().push_back(texture);
        }
        material->GetInputs() = {Input("tint", 3, 0, 1, {10}, {1, 0, 0, 1}), Input("shade", 3, 1, 2, {11}, {0, 0, 1, 1}),
                                 Input("$outputsize", 8, 2, 3, {10, 11}, {2, 2})};
        material->SetFlag(kProceduralReadable, true);
        material->SetLoadingBehavior(kProceduralLoadGenerateCached);
        ProceduralHash128 hash;
        hash.bytes[0] = 9;
        hash.bytes[1] = 1;
        material->SetHash(hash);
        material->BuildTextureLists();
        return material;
    }

    std::string Folder() const { return m_Library.CacheFolder() + "/91" + std::string(14, '0'); }
    std::string CacheFile(uint32_t output) const { return Folder() + "/" + OutputCacheFileName(output); }

    std::vector<std::string> Listed() const
    {
        int time = 0;
        std::vector<std::string> names;
        EXPECT_TRUE(ReadCacheEntryInfo(Folder(), time, &names));
        std::sort(names.begin(), names.end());
        return names;
    }

    // Rewrites a cache file's pixels with one colour, its sizes unchanged.
    void Repaint(uint32_t output, uint32_t colour) const
    {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(bytes, CacheFile(output)));
        ASSERT_GT(bytes.size(), 16u);
        for (size_t i = 16; i + 4 <= bytes.size(); i += 4)
            memcpy(&bytes[i], &colour, 4);
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), CacheFile(output)));
    }

    static uint32_t Pixel(ProceduralMaterial* material, size_t output)
    {
        ColorRGBABytes pixel[1] = {};
        EXPECT_TRUE(material->GetTextures()[output]->GetPixels32(pixel, 1));
        uint32_t word = 0;
        memcpy(&word, pixel, 4);
        return word;
    }

    TemporaryLibrary m_Library;
    SubstanceArchive* m_Pair = nullptr;
};

TEST_F(ProceduralCacheStepTest, TheFirstGenerationWritesTheCacheAndALaterLoadReadsItInsteadOfComputing)
{
    ProceduralMaterial* first = Pair();
    Generate(first);
    EXPECT_EQ(kProceduralLoadGenerate, first->GetLoadingBehavior()) << "a cached load turns into a plain one";
    EXPECT_EQ(0xFF0000FFu, Pixel(first, 0));
    ASSERT_TRUE(IsRegularFile(CacheFile(10)));
    ASSERT_TRUE(IsRegularFile(CacheFile(11)));
    EXPECT_EQ((std::vector<std::string>{CacheFile(10), CacheFile(11)}), Listed());
    // 4 x 4 and the half-size level: 16 + 64 + 16 bytes.
    EXPECT_EQ(96, GetFileLength(CacheFile(10)));

    // What the next load shows comes from the files, not from the kit.
    Repaint(10, 0xFF00FF00u);
    ProceduralMaterial* second = Pair();
    Generate(second);
    EXPECT_EQ(0xFF00FF00u, Pixel(second, 0));
    EXPECT_EQ(0xFFFF0000u, Pixel(second, 1));
    EXPECT_EQ(0u, Substance::HandleGetStats(second->GetKitHandle()).outputsComputed);
    EXPECT_EQ(kProceduralLoadGenerate, second->GetLoadingBehavior());
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, second->GetTextures()[0]->GetUploadState());

    // From then on the material generates: a new value is computed, the cache left as it was.
    const float white[4] = {1, 1, 1, 1};
    second->SetProceduralVector("tint", white);
    Generate(second);
    EXPECT_EQ(0xFFFFFFFFu, Pixel(second, 0));
    EXPECT_LT(0u, Substance::HandleGetStats(second->GetKitHandle()).outputsComputed);
    EXPECT_EQ(2u, Listed().size());
    EXPECT_EQ("", this->m_Log.AllText());
}

// A missing file, a short one and one whose stated size disagrees with the output are each
// generated again and written; the others still come from the cache and the list is completed.
TEST_F(ProceduralCacheStepTest, MissingOrDamagedFilesAreGeneratedAgainAndTheListCompleted)
{
    Generate(Pair());
    const struct
    {
        const char* name;
        size_t cutTo;         // 0: the file is deleted
        int sizeByte;         // a byte of the stated size set to this, or -1
    } cases[] = {{"missing", 0, -1}, {"short", 40, -1}, {"stated size disagrees", 200, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Repaint(10, 0xFF00FF00u);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(bytes, CacheFile(11)));
        if (c.sizeByte >= 0)
            bytes[size_t(c.sizeByte)] = char(0x7F);
        else if (c.cutTo > 0)
            bytes.resize(c.cutTo);
        if (c.cutTo == 0 && c.sizeByte < 0)
            ASSERT_TRUE(DeleteFileOrDirectory(CacheFile(11)));
        else
            ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), CacheFile(11)));

        ProceduralMaterial* material = Pair();
        Generate(material);
        EXPECT_EQ(0xFF00FF00u, Pixel(material, 0)) << "read from the cache";
        EXPECT_EQ(0xFFFF0000u, Pixel(material, 1)) << "generated";
        EXPECT_EQ(1u, Substance::HandleGetStats(material->GetKitHandle()).outputsComputed);
        EXPECT_EQ(96, GetFileLength(CacheFile(11))) << "written again whole";
        EXPECT_EQ((std::vector<std::string>{CacheFile(10), CacheFile(11)}), Listed());
    }
}

TEST_F(ProceduralCacheStepTest, AListThatEndsEmptyTakesTheFolderAndAnUnlistedFolderIsNotRead)
{
    Generate(Pair());
    ASSERT_TRUE(DeleteFileOrDirectory(CacheFile(10)));
    ASSERT_TRUE(DeleteFileOrDirectory(CacheFile(11)));
    ProceduralMaterial* material = Pair();
    Generate(material);
    EXPECT_EQ(2u, Substance::HandleGetStats(material->GetKitHandle()).outputsComputed);
    EXPECT_EQ(2u, Listed().size()) << "written again";

    // A folder whose list is damaged is not read: everything is computed and written anew.
    ASSERT_TRUE(WriteBytesToFile("1\n", 2, Folder() + "/__info"));
    Repaint(10, 0xFF00FF00u);
    material = Pair();
    Generate(material);
    EXPECT_EQ(0xFF0000FFu, Pixel(material, 0));
    EXPECT_EQ(2u, Listed().size());

    // Every listed file failing empties the list, and the folder goes with it.
    ASSERT_TRUE(WriteBytesToFile("x", 1, CacheFile(10)));
    ASSERT_TRUE(WriteBytesToFile("x", 1, CacheFile(11)));
    std::set<uint32_t> read;
    material = Pair();
    EXPECT_FALSE(ReadCachedOutputs(*material, read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(IsDirectory(Folder()));
}

TEST_F(ProceduralCacheStepTest, OnlyMaterialsLoadedThroughTheCacheUseIt)
{
    ProceduralMaterial* material = Pair();
    material->SetLoadingBehavior(kProceduralLoadGenerate);
    Generate(material);
    EXPECT_FALSE(IsDirectory(Folder()));
    std::set<uint32_t> read;
    EXPECT_FALSE(ReadCachedOutputs(*material, read));

    // Without a library folder the cached material generates as any other.
    GetPlatformFolders().libraryDirectory = nullptr;
    DestroyCachingManager();
    material = Pair();
    Generate(material);
    EXPECT_EQ(0xFF0000FFu, Pixel(material, 0));
    EXPECT_EQ(kProceduralLoadGenerate, material->GetLoadingBehavior());
}
}  // namespace
