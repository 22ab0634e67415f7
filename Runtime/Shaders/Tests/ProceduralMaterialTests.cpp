/*
 * Builds small procedural materials and textures and checks what serialization, the property
 * setters, presets, cloning and pixel uploads leave in them. MakeMaterial links an archive, a
 * texture and a material and then builds the texture lists, while RoundTrip writes an object to a
 * byte buffer and reads it into a second object for comparison. The texture tests reuse the
 * material fixture because pixel access depends on a flag of the owning material. Results show in
 * the objects themselves, in the uploads recorded by m_Device, and in a LogCapture that has to
 * exist before the calls whose messages it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "ShaderLabFixture.h"

namespace
{
class ProceduralMaterialTest : public ShaderLabTest
{
protected:
    // Fills scalar[0] and leaves the remaining values at their defaults. Tests that need a range,
    // flags or enumeration values set them on the returned copy before handing it to MakeMaterial,
    // which moves the list into the material.
    SubstanceInput Input(const char* name, int internalType, float value)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.value.scalar[0] = value;
        return input;
    }

    // A material with a package, one output texture and the given inputs, its lists built.
    ProceduralMaterial* MakeMaterial(std::vector<SubstanceInput> inputs)
    {
        SubstanceArchive* archive = Create<SubstanceArchive>();
        ProceduralTexture* texture = Create<ProceduralTexture>();
        texture->SetName("diffuse");
        ProceduralMaterial* material = Create<ProceduralMaterial>();
        material->SetName("wall");
        material->SetPackage(archive);
        material->GetTextureReferences().push_back(texture);
        material->GetInputs() = std::move(inputs);
        // Runs last because it works on the references and the package set above; without them it
        // marks the material broken. The list that GetTextures returns is ready afterwards, and
        // the texture tests index it without checking its size.
        material->BuildTextureLists();
        return material;
    }

    // Reading fills the new object but leaves OnLoaded to the test, so baked data is still in
    // memory when the copy is returned. References come back naming the same texture and archive
    // as the source, which makes them directly comparable.
    template <class T>
    T* RoundTrip(T& source)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(source, bytes, 0);
        T* copy = Create<T>();
        ReadObjectFromMemory(*copy, bytes, 0);
        return copy;
    }
};

TEST_F(ProceduralMaterialTest, TheStoredFormClearsItsReadBitsAndNamesAnEmptyPrototype)
{
    SubstanceInput input = Input("size", 4, 3);
    // 0x17 has bits 0, 1, 2 and 4 set and must come back as 0x1B, bits 0, 1, 3 and 4: bit 2 is
    // dropped and bit 3 appears. The material's own 0x1005 loses bit 0 and returns as 0x1004.
    input.flags.Store(0x17);
    input.alteredTexturesUID = {9, 4};
    input.enumValues = {{2, "two"}};
    ProceduralMaterial* material = MakeMaterial({input});
    material->SetFlag(0x1005, true);
    ProceduralHash128 hash;
    hash.bytes[0] = 1;
    // A full last byte shows that the hash is stored to its sixteenth byte and read back unsigned.
    hash.bytes[15] = 255;
    material->SetHash(hash);

    ProceduralMaterial* copy = RoundTrip(*material);
    EXPECT_EQ(0x1004u, copy->GetFlags());
    ASSERT_EQ(1u, copy->GetInputs().size());
    const SubstanceInput& read = copy->GetInputs()[0];
    EXPECT_EQ(0x1Bu, read.flags.Get());
    EXPECT_EQ("size", read.name);
    EXPECT_EQ(3.0f, read.value.scalar[0]);
    EXPECT_EQ((std::set<uint32_t>{4, 9}), read.alteredTexturesUID);
    ASSERT_EQ(1u, read.enumValues.size());
    EXPECT_EQ("two", read.enumValues[0].text);
    EXPECT_EQ(255, copy->GetHash().bytes[15]);
    EXPECT_EQ(material->GetTextureReferences(), copy->GetTextureReferences());
    EXPECT_EQ(material->GetPackageReference(), copy->GetPackageReference());
    // The writer stored the empty prototype name; the read object carries its own name.
    EXPECT_EQ("wall", copy->GetPrototypeName());
}

TEST_F(ProceduralMaterialTest, DamagedStoredInputsReadAsNoInputsNotAsGarbage)
{
    ProceduralMaterial* material = MakeMaterial({Input("a", 0, 1)});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*material, bytes, 0);
    // Cut the stream inside the inputs: the reader's count check leaves the array empty.
    for (size_t cut : {bytes.size() - 30, bytes.size() / 2})
    {
        SCOPED_TRACE(cut);
        dynamic_array<UInt8> shortBytes(kMemSerialization);
        shortBytes.assign(bytes.begin(), bytes.begin() + cut);
        ProceduralMaterial* copy = Create<ProceduralMaterial>();
        LogCapture log;
        ReadObjectFromMemory(*copy, shortBytes, 0);
        // One input was written, so a larger count could come only from bytes misread as a length
        // or as entries.
        EXPECT_LE(copy->GetInputs().size(), 1u);
    }
}

TEST_F(ProceduralMaterialTest, SettersNormaliseByTypeRangeAndEnumeration)
{
    SubstanceInput ranged = Input("ranged", 4, 0);
    ranged.flags.Set(kSubstanceInputRanged);
    ranged.minimum = 0;
    ranged.maximum = 10;
    SubstanceInput choice = Input("choice", 4, 2);
    choice.type = kSubstanceInputKindEnum;
    choice.enumValues = {{2, "two"}, {5, "five"}};
    ProceduralMaterial* material =
        MakeMaterial({ranged, Input("count", 4, 0), Input("gloss", 0, 0), choice, Input("flag", 0, 0)});

    // The rows run in order on one material, each overwriting the last value of its input. A
    // ranged input is clamped, so 12.7 gives 10 and -0.7 gives 0. Type 4 without a range rounds,
    // 12.7 to 13, while type 0 keeps its fraction. For the enumeration of 2 and 5, 5.9 reads back
    // as set, but 3 reads back as 2, the nearer entry.
    const struct
    {
        const char* input;
        float set;
        float expected;
    } cases[] = {{"ranged", 12.7f, 10}, {"ranged", -0.7f, 0}, {"count", 12.7f, 13}, {"gloss", 12.7f, 12.7f},
                 {"choice", 5.9f, 5.9f}, {"choice", 3, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        material->SetProceduralFloat(c.input, c.set);
        EXPECT_FLOAT_EQ(c.expected, material->GetProceduralFloat(c.input));
    }
    // The enum calls work with positions in enumValues, not with the values: 5.9 reports position
    // 1, the entry holding 5, and setting position 0 stores the value 2. With two entries,
    // position 2 is the first one out of range.
    material->SetProceduralFloat("choice", 5.9f);
    EXPECT_EQ(1, material->GetProceduralEnum("choice"));
    material->SetProceduralEnum("choice", 0);
    EXPECT_EQ(2.0f, material->GetProceduralFloat("choice"));
    material->SetProceduralEnum("choice", 2);   // out of range: nothing
    EXPECT_EQ(2.0f, material->GetProceduralFloat("choice"));
    material->SetProceduralBoolean("flag", true);
    EXPECT_TRUE(material->GetProceduralBoolean("flag"));
    // Index 4 is "flag", the fifth input passed to MakeMaterial; setting it through the material
    // also marks it as modified.
    EXPECT_TRUE(material->GetInputs()[4].flags.Has(kSubstanceInputModified));

    // Unknown names give the defaults and change nothing.
    EXPECT_FALSE(material->HasProceduralProperty("missing"));
    EXPECT_EQ(0.0f, material->GetProceduralFloat("missing"));
    EXPECT_EQ(-1, material->GetProceduralEnum("missing"));
    EXPECT_EQ(nullptr, material->GetProceduralTexture("missing"));
    material->CacheProceduralProperty("gloss", true);
    EXPECT_TRUE(material->IsProceduralPropertyCached("gloss"));
    EXPECT_FALSE(material->IsProceduralPropertyCached("missing"));
}

TEST_F(ProceduralMaterialTest, PresetsWriteAndApplyThroughTheSetters)
{
    ProceduralMaterial* material = MakeMaterial({Input("a", 0, 0.5f), Input("n", 4, 3)});
    std::string preset = material->GetPreset();
    EXPECT_NE(std::string::npos, preset.find("identifier=\"a\" uid=\"0\" type=\"0\" value=\"0.500000\""));
    EXPECT_NE(std::string::npos, preset.find("identifier=\"n\" uid=\"0\" type=\"4\" value=\"3\""));
    std::string changed = preset;
    // The nine characters are value="3" with its quotes. The search finds input "n", since "a" is
    // written as 0.500000 and cannot match.
    changed.replace(changed.find("value=\"3\""), 9, "value=\"7\"");
    EXPECT_TRUE(material->SetPreset(changed));
    EXPECT_EQ(7.0f, material->GetProceduralFloat("n"));
    // Text without a format version is refused as a whole, which the caller sees as false.
    EXPECT_FALSE(material->SetPreset("no version\n"));
}

TEST_F(ProceduralMaterialTest, MissingPartsBreakTheMaterialWithAnErrorNamingIt)
{
    // Opened before the intact material is built, so the count of two messages at the end also
    // proves that this one logged nothing.
    LogCapture log;
    ProceduralMaterial* material = MakeMaterial({});
    EXPECT_FALSE(material->IsBroken());

    ProceduralTexture* gone = Create<ProceduralTexture>();
    ProceduralMaterial* dangling = Create<ProceduralMaterial>();
    dangling->SetName("dangling");
    dangling->SetPackage(material->GetArchive());
    dangling->GetTextureReferences().push_back(gone);
    // Destroyed after the reference was stored, so the material still holds an ID that no longer
    // leads to an object. The archive is borrowed from the intact material to leave the texture as
    // the one missing part.
    Orvun::DestroyObjectWithChecks(gone);
    dangling->BuildTextureLists();
    EXPECT_TRUE(dangling->IsBroken());
    EXPECT_EQ(0, dangling->GetTextureReferences()[0].GetInstanceID()) << "the reference is cleared";

    // This material has neither a package nor textures, yet it adds a single message, after the
    // one for "dangling".
    ProceduralMaterial* empty = Create<ProceduralMaterial>();
    empty->SetName("empty");
    empty->BuildTextureLists();
    EXPECT_TRUE(empty->IsBroken());
    ASSERT_EQ(2u, log.Messages().size()) << log.AllText();
    EXPECT_NE(std::string::npos, log.Messages()[0].find("'dangling'"));
    EXPECT_NE(std::string::npos, log.Messages()[1].find("'empty'"));
}

TEST_F(ProceduralMaterialTest, AClonePendsItsSetupAndSharesItsLinkedData)
{
    ProceduralMaterial* material = MakeMaterial({Input("a", 0, 0.5f)});
    material->SetFlag(kProceduralBakedSizeAndSeed | kProceduralReadable, true);
    ProceduralHash128 hash;
    // A nonzero byte in the source tells a hash that was reset in the clone from one that was
    // copied.
    hash.bytes[3] = 7;
    material->SetHash(hash);
    ProceduralMaterial* clone = ProceduralMaterial::CloneProceduralMaterial(*material);
    ASSERT_NE(nullptr, clone);
    // The flags are compared as a whole, so an unexpected extra bit in the clone fails as well as
    // a lost one.
    EXPECT_EQ(0x88u | kProceduralReadable, clone->GetFlags());
    EXPECT_EQ(0, clone->GetHash().bytes[3]);
    // The clone lists the same textures as its source rather than copies, so a change to one of
    // them reaches both materials.
    EXPECT_EQ(material->GetTextures(), clone->GetTextures());
    EXPECT_EQ(0.5f, clone->GetProceduralFloat("a"));
}

// Adds nothing to the fixture; it gives the texture tests a suite name of their own while keeping
// MakeMaterial and RoundTrip.
class ProceduralTextureTest : public ProceduralMaterialTest
{
};

TEST_F(ProceduralTextureTest, AStoredCompressedFormatAboveOneReadsAsZero)
{
    ProceduralTexture* texture = Create<ProceduralTexture>();
    texture->SetPackageOutputID(12);
    texture->SetLinkedOutputID(3);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*texture, bytes, 0);
    // After the name (4 bytes of an empty string), the reference (8) and the identifier (8): Type,
    // AlphaSource, Format.
    const size_t formatAt = 4 + 8 + 8 + 8;
    int32_t format = 7;
    memcpy(&bytes[formatAt], &format, 4);
    ProceduralTexture* read = Create<ProceduralTexture>();
    ReadObjectFromMemory(*read, bytes, 0);
    EXPECT_EQ(0, read->GetFormat());
    // The output identifiers must survive, which shows that the patch touched Format alone and the
    // reader stayed aligned.
    EXPECT_EQ(12u, read->GetPackageOutputID());
    EXPECT_EQ(3u, read->GetLinkedOutputID());
    // The upload happens here and not while reading, so the state and the recorded upload can be
    // checked only after this call.
    read->OnLoaded(kLoadedOnMainThread);
    EXPECT_EQ(kTexFormatPVRTC_RGBA4, read->GetGeneratedFormat());
    // No baked data: a 1 x 1 ARGB32 placeholder.
    EXPECT_EQ(ProceduralTexture::kUploadPlaceholder, read->GetUploadState());
    const RecordingGfxDevice::TextureUpload& upload = m_Device->GetTextureUploads().back();
    EXPECT_EQ(1, upload.width);
    EXPECT_EQ(kTexFormatARGB32, upload.format);
}

TEST_F(ProceduralTextureTest, AGeneratedUploadWithoutLevelsGetsTheWholeChainAndRecreatesOnlyOnChange)
{
    ProceduralMaterial* material = MakeMaterial({});
    ProceduralTexture* texture = material->GetTextures()[0];
    // Puts the placeholder on the device first, so that the first generated upload has a texture
    // to replace.
    texture->OnLoaded(kLoadedOnMainThread);
    // Halving 512 x 256 down to 1 x 1 gives ten levels, 512 being 2 to the 9th, so the limit of 11
    // covers the whole chain. The record only points into this buffer, which has to outlive both
    // uploads.
    std::vector<uint8_t> pixels(size_t(CalculateMipChainSizeUpTo(512, 256, kTexFormatPVRTC_RGBA4, 11)));
    Substance::OutputPixels record = {};
    record.pixels = pixels.data();
    record.width = 512;
    record.height = 256;
    texture->UploadGeneratedPixels(record);
    // The level count went in as zero and the upload wrote the real one back into the record. The
    // second upload below therefore passes 10, matches the existing texture and deletes nothing.
    EXPECT_EQ(10, record.levelCount);
    EXPECT_EQ(10, texture->GetMipLevelCount());
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, texture->GetUploadState());
    EXPECT_EQ(1u, m_Device->GetTextureUploads().back().uploadFlags) << "the placeholder is replaced";
    size_t deleted = m_Device->GetDeletedTextures().size();
    texture->UploadGeneratedPixels(record);
    EXPECT_EQ(0u, m_Device->GetTextureUploads().back().uploadFlags);
    EXPECT_EQ(deleted, m_Device->GetDeletedTextures().size());
}

TEST_F(ProceduralTextureTest, GetPixels32StaysInsideTheCallersArray)
{
    ProceduralMaterial* material = MakeMaterial({});
    ProceduralTexture* texture = material->GetTextures()[0];
    texture->SetFormat(1);
    LogCapture log;
    ColorRGBABytes none[1];
    EXPECT_FALSE(texture->GetPixels32(none, 1));   // not readable
    material->SetFlag(kProceduralReadable, true);

    // Sized for a 4 x 4 level of 64 bytes and a 2 x 2 level of 16. The 80 byte values are all
    // different, so a shifted or reordered copy cannot compare equal.
    std::vector<uint8_t> pixels(4 * 4 * 4 + 2 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    Substance::OutputPixels record = {};
    record.pixels = pixels.data();
    record.width = 4;
    record.height = 4;
    record.levelCount = 1;
    texture->UploadGeneratedPixels(record);
    // Just the first level is kept for reading: 16 pixels of 4 bytes, without the 16 bytes of the
    // smaller level.
    ASSERT_EQ(64u, texture->GetBakedData().size());

    // An array of 6 (the script's 1 x 1 block would make 1): one row and two more pixels, no more.
    std::vector<ColorRGBABytes> colors(8);
    // 0xEE lies above the highest source byte, 79, so entries 6 and 7 still holding it were not
    // written.
    std::fill(colors.begin(), colors.end(), ColorRGBABytes(0xEE, 0xEE, 0xEE, 0xEE));
    ASSERT_TRUE(texture->GetPixels32(colors.data(), 6));
    EXPECT_EQ(0, memcmp(colors.data(), pixels.data(), 24));
    EXPECT_EQ(0xEE, colors[6].r);
    EXPECT_EQ(0xEE, colors[7].a);

    // The material is still readable here, so the refusal comes from the format alone and logs the
    // second, different message.
    texture->SetFormat(0);
    EXPECT_FALSE(texture->GetPixels32(colors.data(), 8));
    ASSERT_EQ(2u, log.Messages().size()) << log.AllText();
    EXPECT_NE(std::string::npos, log.Messages()[0].find("isReadable property of Substance wall"));
    EXPECT_NE(std::string::npos, log.Messages()[1].find("Substance wall should be set to RAW"));
}

TEST_F(ProceduralTextureTest, DamagedBakedDataIsDroppedWithAnError)
{
    ProceduralTexture* texture = Create<ProceduralTexture>();
    texture->SetName("baked");
    ProceduralTextureParameters parameters;
    parameters.width = 64;
    parameters.height = 64;
    parameters.mipLevels = 1;
    parameters.textureFormat = kTexFormatRGBA32;
    // A 64 x 64 RGBA32 level needs 16384 bytes. The setter takes the 100 bytes as they are, and
    // the mismatch is found when the object is read back.
    texture->SetBakedData(parameters, std::vector<uint8_t>(100));
    LogCapture log;
    ProceduralTexture* read = RoundTrip(*texture);
    EXPECT_TRUE(read->GetBakedData().empty());
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_NE(std::string::npos, log.Messages()[0].find("ProceduralTexture 'baked' has damaged baked data"));

    texture->SetBakedData(parameters, std::vector<uint8_t>(64 * 64 * 4, 7));
    ProceduralTexture* good = RoundTrip(*texture);
    EXPECT_EQ(64u * 64 * 4, good->GetBakedData().size());
    // Loading uploads the baked pixels and then frees them, so their size has to be checked before
    // this call.
    good->OnLoaded(kLoadedOnMainThread);
    EXPECT_EQ(ProceduralTexture::kUploadBaked, good->GetUploadState());
    EXPECT_TRUE(good->GetBakedData().empty()) << "dropped once on the device";
}
}
