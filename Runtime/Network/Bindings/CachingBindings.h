#pragma once
// The internal calls of the managed Caching class: every one acts on the current bundle cache of
// the caching manager, made by the first call that needs it.

void RegisterCachingBindings();
