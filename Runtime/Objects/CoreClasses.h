#pragma once
// The core module's class list: records the callbacks of its classes, then those of the optional
// engine modules. The class registry runs them later, in ascending class ID.

void RegisterCoreClasses();
