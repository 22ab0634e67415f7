/*
 * Holds one atomic flag that starts true and can only be cleared.
 */
#include "Runtime/Graphics/TextureReadPermission.h"

#include <atomic>

namespace
{
std::atomic<bool> s_ScreenReadAllowed{true};
}

bool IsScreenReadAllowed() { return s_ScreenReadAllowed.load(); }
void ForbidScreenRead() { s_ScreenReadAllowed.store(false); }
