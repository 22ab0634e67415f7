#pragma once
// A test's reference to a download, released at the end of its scope.

#include "Runtime/Loading/WWW.h"

struct WWWHandle
{
    explicit WWWHandle(WWW* made) : www(made) {}
    ~WWWHandle()
    {
        if (www)
            www->Release();
    }
    WWWHandle(const WWWHandle&) = delete;
    WWW* operator->() const { return www; }
    WWW* www;
};
