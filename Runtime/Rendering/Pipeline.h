#pragma once
// A component with no settings or behaviour of its own: scenes hold it, and it is created, stored
// and loaded like any component.

#include "Runtime/Objects/Component.h"

class Pipeline : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Pipeline;

    explicit Pipeline(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
};
