#pragma once
// The one way to call a slot of a service table, a callback array or a loose hook: a table leaves
// an entry empty while the subsystem behind it is not built. An action on an empty entry does
// nothing; a query on an empty entry answers its fallback.

#include <utility>

template <class... Parameters, class... Arguments>
void CallService(void (*service)(Parameters...), Arguments&&... arguments)
{
    if (service)
        service(std::forward<Arguments>(arguments)...);
}

template <class Result, class... Parameters, class Fallback, class... Arguments>
Result QueryService(Result (*service)(Parameters...), Fallback&& fallback, Arguments&&... arguments)
{
    if (!service)
        return std::forward<Fallback>(fallback);
    return service(std::forward<Arguments>(arguments)...);
}
