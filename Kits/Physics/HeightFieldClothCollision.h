#pragma once
// Cloth against a height field. Bullet meets a soft body with a concave shape triangle by
// triangle, each a slab a few centimetres thick on both sides of its triangle, so a node that
// crosses the surface within one step lies nearer the slab's underside and is pushed on through.
// A height field is solid below its surface: here each node over the field meets the surface of
// the triangle under it, from above or from below, in the field's current samples.

class btCollisionDispatcher;

namespace PhysicsKit
{
// The pair (soft body, kit height field), both ways round.
void RegisterHeightFieldClothCollision(btCollisionDispatcher& dispatcher);
}  // namespace PhysicsKit
