#pragma once
// A material whose textures the procedural kit generates from a package and the material's input
// values: its stored fields, input records and flags, and the by-name input operations.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Procedural/SubstanceInput.h"

class SubstanceArchive;
class ProceduralTexture;
struct LinkedSubstancePackage;
class Texture2D;
class Image;

// The image the kit reads for one image input: the source texture's pixels taken on the thread
// that set the texture (the worker never touches objects), and the record and pixels handed over.
struct TextureInputSlot
{
    TextureInputSlot();
    ~TextureInputSlot();
    bool sourceSet = false;
    // Null when the source could not give its pixels.
    std::unique_ptr<Image> sourcePixels;
    int sourceInstanceID = 0;
    std::unique_ptr<Image> image;
    std::vector<uint16_t> buffer;
    Substance::TextureInput record = {};
};

enum ProceduralMaterialFlags : uint32_t
{
    kProceduralClearedOnRead = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralPendingCloneSetup = 0x8,
    kProceduralBakedSizeAndSeed = 0x20,
    kProceduralGenerationRequested = 0x40,
    kProceduralSharedLinkedData = 0x80,
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
};

enum ProceduralLoadingBehavior
{
    kProceduralLoadNothing = 0,
    kProceduralLoadGenerate = 1,
    kProceduralLoadGenerateOnMainThread = 2,
    kProceduralLoadBakedOnly = 3,
    kProceduralLoadGenerateCached = 4,
};

struct ProceduralHash128
{
    uint8_t bytes[16] = {};
};

// Guards the inputs of every procedural material.
std::recursive_mutex& ProceduralInputLock();

class ProceduralMaterial : public Orvun::Material
{
public:
    typedef Orvun::Material Super;
    static constexpr int kClassID = ClassID::ProceduralMaterial;

    explicit ProceduralMaterial(MemoryLabel label);
    ~ProceduralMaterial() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    DECLARE_OBJECT_SERIALIZE(ProceduralMaterial)

    // Rebuild requests: asynchronous, or waiting (integrating on the main thread) until done.
    void RebuildTextures();
    void RebuildTexturesImmediately();
    // A clone's first rebuild request: its own textures, then linking and generation.
    void InstantiateTextures();
    // No input is hinted any more; the next computation starts from the idle budget.
    void ClearCache();
    // After textures were unloaded and/or uploaded again: every material regenerates, or, working
    // from baked outputs or only unloaded, follows the textures.
    static void ReloadAll(bool unload, bool load);
    // 0..3 keep more of the kit's caches while computing; the level read back is the working one.
    void SetCacheSize(int size);
    int GetWorkingCacheLevel() const;
    void UpdateAnimation(float time);
    Substance::Handle* GetKitHandle() const;
    int GetSystemStamp() const { return m_SystemStamp; }

    // Worker: one computation into the running request's outputs; true when it goes on to upload.
    bool ComputeOutputs(std::map<ProceduralTexture*, Substance::OutputPixels>& outputs);
    // Worker, inside the kit's computation: fills the image the kit asks for.
    void ApplyTextureInput(uint32_t kitInputIndex, const Substance::TextureInput& request);

    // Resolves the package and the generated textures; anything missing breaks the material.
    void BuildTextureLists();
    // A generated texture going away: it leaves the lists, and the material, short of an output,
    // is not generated any more.
    void ForgetTexture(const ProceduralTexture* texture);
    // The kit records of the image inputs, in input order.
    Substance::TextureInput* GetTextureInputRecord(size_t slot);

    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool IsBroken() const { return HasFlag(kProceduralBroken); }
    // Marks the material unusable, with an error naming it and why.
    void MarkBroken(const std::string& reason);
    bool IsReadable() const { return HasFlag(kProceduralReadable); }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    const ProceduralHash128& GetHash() const { return m_Hash; }
    void SetHash(const ProceduralHash128& hash) { m_Hash = hash; }

    PPtr<SubstanceArchive> GetPackageReference() const { return m_SubstancePackage; }
    void SetPackage(SubstanceArchive* archive);
    SubstanceArchive* GetArchive() const { return m_Archive; }
    LinkedSubstancePackage* GetLinkedPackage() const { return m_LinkedPackage; }
    void SetLinkedPackage(LinkedSubstancePackage* package) { m_LinkedPackage = package; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetTextures() const { return m_TexturePointers; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    const std::vector<SubstanceInput>& GetInputs() const { return m_Inputs; }
    size_t GetTextureInputSlotCount() const { return m_TextureInputSlots.size(); }
    Texture2D* GetTextureInputSlotSource(size_t slot) const;

    // Normalises and stores a value under the input lock; an unknown name does nothing.
    void SetInputValue(const std::string& name, const float value[4], int textureInstanceID);

    // By-name operations behind the scripts' calls.
    bool HasProceduralProperty(const std::string& name) const;
    bool GetProceduralBoolean(const std::string& name) const;
    float GetProceduralFloat(const std::string& name) const;
    void GetProceduralVector(const std::string& name, float out[4]) const;
    int GetProceduralEnum(const std::string& name) const;
    Texture2D* GetProceduralTexture(const std::string& name) const;
    void SetProceduralBoolean(const std::string& name, bool value);
    void SetProceduralFloat(const std::string& name, float value);
    void SetProceduralVector(const std::string& name, const float value[4]);
    void SetProceduralEnum(const std::string& name, int index);
    void SetProceduralTexture(const std::string& name, Texture2D* texture);
    bool IsProceduralPropertyCached(const std::string& name) const;
    void CacheProceduralProperty(const std::string& name, bool cached);

    std::string GetPreset() const;
    bool SetPreset(const std::string& text);

    ProceduralTexture* GetGeneratedTextureByName(const std::string& name) const;
    // A runtime copy sharing the package and textures, set up on its first rebuild.
    static ProceduralMaterial* CloneProceduralMaterial(const ProceduralMaterial& source);

private:
    // The textures listed now stop pointing back at the material; the list is emptied.
    void LetGoOfTextures();
    void QueueInputByName(const std::string& name, const float value[4]);
    void QueueValue(const std::string& name, const float value[4], int textureInstanceID);
    void TakeSourcePixels(size_t slot);
    void ApplyInputs(bool& changed, int pass, std::set<uint32_t>& outputs);
    void ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& outputs, const std::set<uint32_t>& cached);

    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Archive = nullptr;
    // Set by the worker's link pass while scripts ask whether the material is linked.
    std::atomic<LinkedSubstancePackage*> m_LinkedPackage{nullptr};
    std::string m_PrototypeName;
    int m_Width = 9;
    int m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_TexturePointers;
    std::vector<SubstanceInput> m_Inputs;
    ProceduralHash128 m_Hash;
    std::vector<PPtr<Texture2D>> m_TextureInputSlots;
    std::vector<std::unique_ptr<TextureInputSlot>> m_TextureInputImages;
    float m_LastAnimationTime = 0.0f;
    int m_SystemStamp = 0;
    int m_AnimationUpdateRate = 42;
    uint32_t m_Flags = 0;
    // The worker turns a cached load into a plain one while the main thread reads it.
    std::atomic<int> m_LoadingBehavior{kProceduralLoadGenerate};
};
