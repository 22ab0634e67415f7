#include "Runtime/Objects/CallbackArray.h"

void CallbackArray::Register(Callback callback)
{
    for (Callback& slot : m_Slots)
    {
        if (!slot)
        {
            slot = callback;
            return;
        }
    }
}

void CallbackArray::Unregister(Callback callback)
{
    for (Callback& slot : m_Slots)
    {
        if (slot == callback)
            slot = nullptr;
    }
}

void CallbackArray::Invoke() const
{
    for (Callback slot : m_Slots)
    {
        if (slot)
            slot();
    }
}
