#pragma once
// The sky's triangles for a viewport. Working the sky's colour out for every pixel cost software
// GL more than any other pass but the lit meshes; the colour changes slowly across the screen
// except over the sun's disc, so most of the sky is drawn as a grid of cells coloured at their
// corners, and only the cells around the sun get the per-pixel colour. Both sets of triangles
// are whole cells on one lattice, so their edges meet exactly. Software GL also pays for the
// depth test of every pixel a pass covers, so cells that the largest opaque meshes on screen
// hide wholly are left out (the depth test still decides the pixels of the rest). CPU only.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/PrimitiveMesh.h"

namespace dl {

// A convex polygon in viewport pixels, counter-clockwise (y up from the viewport's bottom).
using ScreenPolygon = std::vector<glm::vec2>;

// The outline in `viewport` pixels (width, height) of a primitive drawn opaque with
// `clipFromObject`, clipped to the viewport and to the near and far planes; empty when it has
// none, or when its kind's drawn faces need not fill it (round kinds), or when a box crosses the
// near or far plane.
ScreenPolygon OccluderOutline(PrimitiveKind kind, const glm::mat4& clipFromObject, glm::vec2 viewport);
// Twice the signed area (counter-clockwise positive).
float TwiceArea(const ScreenPolygon& p);

struct SkyMesh {
  std::vector<glm::vec2> grid;   // triangles in normalized device coordinates
  std::vector<glm::vec2> exact;  // the cells that meet the exact box
};

// Cells of `cell` pixels (width, height) (the last row and column cut to fit) over a viewport of `size`
// pixels; the ones that meet `exactBox` (normalized device coordinates: min x, min y, max x, max y; none when
// max x <= min x) go to `exact`; cells that one of `outlines` hides are left out.
void BuildSkyMesh(glm::ivec2 size, glm::ivec2 cell, glm::vec4 exactBox,
                  const std::vector<ScreenPolygon>& outlines, SkyMesh* out);

// How far (radians) from the sun its disc shows for a sun of `sunColor` (linear, times its
// intensity): where its per-pixel term falls under a 512th of the brightest channel, and a
// quarter more for the cells along it; 0 for no sun.
float SunDiscRadius(glm::vec3 sunColor);

// The screen box (normalized device coordinates, as above) holding every direction within
// `radians` of `dir` that `viewProj` can see; the whole screen when they reach behind the eye
// beside visible ones, and an empty box when none is in front.
glm::vec4 ScreenBoxAround(const glm::mat4& viewProj, glm::vec3 dir, float radians);

}  // namespace dl
