#pragma once
// The internal calls behind OrvunEngine.MonoBehaviour (invokes, coroutines, the GUI-layout flag),
// OrvunEngine.Behaviour (the enabled switch) and OrvunEngine.Coroutine (its release).

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterMonoBehaviourBindings();
