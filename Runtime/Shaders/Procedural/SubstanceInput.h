#pragma once
// The inputs of a procedural material: stored records, their flag word and value normalisation.

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputHintSuppressed = 0x1,
    kSubstanceInputModified = 0x2,
    kSubstanceInputCached = 0x4,
    kSubstanceInputNeedsApply = 0x8,
    kSubstanceInputRanged = 0x10,
};

constexpr int kSubstanceInputKindEnum = 7;
constexpr int kSubstanceInputKindTexture = 8;

// The stored forms' Transfer routines live with the material (ProceduralMaterial.cpp).
struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    int textureInstanceID = 0;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Scripts change CachedFlag while the worker changes ModifiedFlag and NeedsApplyFlag, without a
// common lock: every change of the word is one atomic operation so neither loses the other's bits.
class SubstanceInputFlagWord
{
public:
    SubstanceInputFlagWord() : m_Value(kSubstanceInputNeedsApply) {}
    explicit SubstanceInputFlagWord(uint32_t value) : m_Value(value) {}
    SubstanceInputFlagWord(const SubstanceInputFlagWord& other) : m_Value(other.Get()) {}
    SubstanceInputFlagWord& operator=(const SubstanceInputFlagWord& other)
    {
        m_Value.store(other.Get(), std::memory_order_relaxed);
        return *this;
    }
    uint32_t Get() const { return m_Value.load(std::memory_order_relaxed); }
    bool Has(uint32_t bits) const { return (Get() & bits) != 0; }
    void Set(uint32_t bits) { m_Value.fetch_or(bits, std::memory_order_relaxed); }
    void Clear(uint32_t bits) { m_Value.fetch_and(~bits, std::memory_order_relaxed); }
    void Store(uint32_t value) { m_Value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_Value;
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0;
    std::vector<SubstanceEnumItem> enumValues;
    SubstanceInputFlagWord flags;
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Components a value of the kit's type has (0 for images and unsupported types).
int SubstanceComponentCount(int internalType);
bool SubstanceTypeIsInteger(int internalType);

const SubstanceInput* FindSubstanceInput(const std::vector<SubstanceInput>& inputs, const std::string& name);
SubstanceInput* FindSubstanceInput(std::vector<SubstanceInput>& inputs, const std::string& name);

// Snaps a candidate value to the input's enumeration items, integer type and range.
void NormalizeInputValue(const SubstanceInput& input, float value[4]);
