#pragma once
// Lets animation curves switch script components on and off through their "m_Enabled" value.

// One binding for the whole process, for class 114 and binding type 24; made and removed with the
// script component's class.
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
