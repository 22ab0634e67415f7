#include "Runtime/Objects/AnimationBindingCache.h"

#include <algorithm>

#include "Runtime/Objects/IAnimationBinding.h"

void AnimationBindingCache::RegisterIAnimationBinding(int classID, int bindingType, IAnimationBinding* binding)
{
    if (bindingType < 0)
        return;
    m_Registrations.push_back({classID, bindingType});
    if (static_cast<size_t>(bindingType) >= m_BindingsByType.size())
        m_BindingsByType.resize(bindingType + 1, nullptr);
    m_BindingsByType[bindingType] = binding;
}

void AnimationBindingCache::UnregisterIAnimationBinding(int bindingType)
{
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(),
                                         [bindingType](const Registration& r) { return r.bindingType == bindingType; }),
                          m_Registrations.end());
    if (bindingType >= 0 && static_cast<size_t>(bindingType) < m_BindingsByType.size())
        m_BindingsByType[bindingType] = nullptr;
}

IAnimationBinding* AnimationBindingCache::GetIAnimationBinding(int bindingType) const
{
    if (bindingType < 0 || static_cast<size_t>(bindingType) >= m_BindingsByType.size())
        return nullptr;
    return m_BindingsByType[bindingType];
}

int AnimationBindingCache::BindCustomTarget(const GenericBinding& binding, Object& target, BoundCurve& out) const
{
    IAnimationBinding* custom = GetIAnimationBinding(binding.customType);
    if (!custom)
        return kBindNothing;
    BoundCurve bound;
    bound.boundType = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = &target;
    const int result = custom->BindValue(target, binding, bound);
    if (result != kBindNothing)
        out = bound;
    return result;
}

AnimationBindingCache& GetAnimationBindingCache()
{
    static AnimationBindingCache s_Cache;
    return s_Cache;
}
