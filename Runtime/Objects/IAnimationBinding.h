#pragma once
// A custom animatable property: how animation curves read and write a value the generic field
// binding cannot reach (a script component's enabled switch, a blend-shape weight, a renderer's
// materials and their properties). One stateless instance per binding class, registered with the
// animation binding cache under its binding type; its state lives in the bound curve.

#include <string>

#include "Runtime/Objects/GenericBinding.h"

class Object;

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int instanceID) const = 0;
    // The instance ID of the referenced object, 0 for none.
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    // Whether a curve of that attribute (an object-reference curve when pptrCurve) belongs here;
    // if so the binding's attribute takes this binding's 32-bit value for it.
    virtual bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const = 0;
    // Binds on the target (the bound curve arrives with its type, binding and target object set):
    // the bound value's class ID (kBindFloatValue, kBindBoolValue or an object class), or
    // kBindNothing. May keep a custom value in the bound curve.
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    // The curve attribute of a stored property path of the target; empty when not handled here.
    virtual std::string SerializedPropertyPathToCurveAttribute(Object& target, const std::string& path) const = 0;
    // The stored property path of a bound curve; empty when not handled here.
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};
