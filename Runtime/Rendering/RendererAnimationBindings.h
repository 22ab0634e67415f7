#pragma once
// The animation bindings of the renderer classes: curves swapping the materials in a renderer's
// slots, curves driving single shader properties through the renderer's property block (never
// the shared materials), curves driving a skinned renderer's blend-shape weights, and curves
// swapping a sprite renderer's sprite. Registered
// with the animation binding cache by the classes' initialisation, removed at their clean-up.

// Binding types 21 (material slots) and 22 (material properties) for every renderer class.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
// Binding type 20 for skinned mesh renderers.
void RegisterBlendshapePropertyBinding();
void UnregisterBlendshapePropertyBinding();
// Binding type 23 for sprite renderers.
void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
