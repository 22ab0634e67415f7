#pragma once
// A custom animatable property: how animation curves read and write a value the generic property
// binding cannot reach (a script component's enabled switch, a blend-shape weight).

#include <string>

class Object;

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float GetFloatValue(Object& target) const = 0;
    virtual void SetFloatValue(Object& target, float value) const = 0;
    virtual void SetPPtrValue(Object& target, int instanceID) const = 0;
    // The instance ID of the referenced object, 0 for none.
    virtual int GetPPtrValue(Object& target) const = 0;
    // Whether a curve of that attribute (an object-reference curve when pptrCurve) binds here.
    virtual bool GenerateBinding(const std::string& attribute, bool pptrCurve) const = 0;
    // The class ID of the bound value's type (100001 for a boolean).
    virtual int GetBindingValueType() const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(const std::string& path) const = 0;
    virtual std::string CurveAttributeToSerializedPath(const std::string& attribute) const = 0;
};
