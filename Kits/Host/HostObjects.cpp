/*
 * Keeps the lifetime count: the atomic decrement lets just one Release see zero.
 */
#include "Kits/Host/HostObjects.h"

void HostObject::Retain()
{
    ++m_References;
}

void HostObject::Release()
{
    if (--m_References == 0)
        delete this;
}
