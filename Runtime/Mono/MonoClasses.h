#pragma once
// The scripting module's class list: before RegisterCoreClasses, hands the core class list the
// script classes' callbacks.

void AnnounceMonoClasses();
