#pragma once
// Copies of objects for scripts. A copy of a game object, or of a component on one, copies the
// whole game object with its components and descendants; anything else is copied alone. The copies
// get new instance IDs, the sources' data, references redirected to the copies wherever they
// pointed inside the copied set, "(Clone)" after the name, no hide flags, and the awakening of
// freshly loaded objects.

struct Quaternionf;
struct Vector3f;
class Object;

// Null when the source is null.
Object* DuplicateObject(Object* source);
// The copy placed at the world position and rotation before any copy is awakened.
Object* InstantiateAt(Object* source, const Vector3f& position, const Quaternionf& rotation);
