#pragma once
// The Init and Cleanup internal calls of the managed classes that own one native record through
// their first field: AnimationCurve, Gradient, RectOffset and GUIStyle. The constructor makes the
// record, the finaliser frees it; script fields of these types store the record.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterNativeWrapperBindings();
