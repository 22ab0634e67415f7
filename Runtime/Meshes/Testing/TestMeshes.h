#pragma once
// Meshes with positions, normals and one uv set, made from code for the tests and benchmarks that
// draw lit, textured things. Each is a new object of the mesh class with instance ID.

class Mesh;

// A box of one unit about the origin, each face with its own four vertices, its normal and the
// whole texture across it, (0, 0) at the bottom left as a viewer facing the face sees it.
Mesh* MakeBoxMesh();
// A sphere of diameter one about the origin, in rings x segments quads.
Mesh* MakeSphereMesh(int rings, int segments);
