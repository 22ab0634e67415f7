/*
 * Connects an animation curve to the enabled state of a script component. The animation system
 * reaches the single binding object through the binding cache: GenerateBinding accepts the
 * attribute, then the float getter and setter work on the component stored in the curve. The
 * object lives from registration to unregistration, and repeated calls of either have no further
 * effect.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"

namespace
{
constexpr int kScriptEnabledBindingType = 24;
// Curve values this close to 0 switch the script off.
constexpr float kEnabledThreshold = 0.001f;

// The script component a curve was bound to; null for a curve bound to nothing.
MonoBehaviour* BoundScript(const BoundCurve& bound)
{
    return dynamic_cast<MonoBehaviour*>(bound.targetObject);
}

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        const MonoBehaviour* script = BoundScript(bound);
        return script && script->GetEnabled() ? 1.0f : 0.0f;
    }

    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        // Both signs count: 0.5 and -0.5 switch the script on, 0.0005 switches it off. A curve
        // without a script is ignored.
        if (MonoBehaviour* script = BoundScript(bound))
            script->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
    }

    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }

    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding&) const override
    {
        // Object reference curves are refused, which is why the PPtr methods above do nothing.
        return attribute == "m_Enabled" && !pptrCurve;
    }

    int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return kBindBoolValue; }
    std::string SerializedPropertyPathToCurveAttribute(Object&, const std::string&) const override
    {
        return std::string();
    }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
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
    // The cache must let go of the binding before it is deleted, or it would keep a dangling
    // pointer.
    GetAnimationBindingCache().UnregisterIAnimationBinding(kScriptEnabledBindingType);
    delete s_Binding;
    s_Binding = nullptr;
}
