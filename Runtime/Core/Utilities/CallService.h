#pragma once
// Service tables leave an entry empty while the subsystem behind it is not built; calling such an
// entry does nothing.

#include <utility>

template <class... Parameters, class... Arguments>
void CallService(void (*service)(Parameters...), Arguments&&... arguments)
{
    if (service)
        service(std::forward<Arguments>(arguments)...);
}
