#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"

namespace
{
constexpr int kScriptEnabledBindingType = 24;
constexpr int kBooleanValueType = 100001;
// Curve values this close to 0 switch the script off.
constexpr float kEnabledThreshold = 0.001f;

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(Object& target) const override
    {
        return static_cast<MonoBehaviour&>(target).GetEnabled() ? 1.0f : 0.0f;
    }

    void SetFloatValue(Object& target, float value) const override
    {
        static_cast<MonoBehaviour&>(target).SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
    }

    void SetPPtrValue(Object&, int) const override {}
    int GetPPtrValue(Object&) const override { return 0; }

    bool GenerateBinding(const std::string& attribute, bool pptrCurve) const override
    {
        return attribute == "m_Enabled" && !pptrCurve;
    }

    int GetBindingValueType() const override { return kBooleanValueType; }
    std::string SerializedPropertyPathToCurveAttribute(const std::string&) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const std::string&) const override { return std::string(); }
};

MonoBehaviourPropertyBinding* s_Binding = nullptr;
}  // namespace

void RegisterMonoBehaviourPropertyBinding()
{
    if (s_Binding)
        return;
    s_Binding = new MonoBehaviourPropertyBinding();
    GetAnimationBindingCache().RegisterIAnimationBinding(MonoBehaviour::kClassID, kScriptEnabledBindingType, s_Binding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (!s_Binding)
        return;
    GetAnimationBindingCache().UnregisterIAnimationBinding(kScriptEnabledBindingType);
    delete s_Binding;
    s_Binding = nullptr;
}
