/*
 * Turns anchors, pivot and size into a rectangle and a matrix from the element's own space to the
 * canvas. ChildLayout goes down one level, multiplying onto the parent's finished matrix, so
 * parents must be laid out first. Hit tests run the same matrix backwards.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"

namespace dl {

std::array<glm::vec2, 4> UiLayout::CanvasCorners() const {
  return {ToCanvas(rect.min), ToCanvas({rect.min.x, rect.max.y}), ToCanvas(rect.max),
          ToCanvas({rect.max.x, rect.min.y})};
}

bool UiLayout::Contains(glm::vec2 canvasPoint) const {
  const glm::mat2 linear(toCanvas);
  // An element scaled to zero on an axis has no inverse matrix, so it contains no point.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return false;
  const glm::vec3 local = glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f);
  return rect.Contains({local.x, local.y});
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = offset;
  sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  anchoredPosition = glm::vec2(0.0f);
  // With the anchors at the parent's corners, sizeDelta is a difference: an inset of 10 in a width
  // of 200 leaves 180.
  sizeDelta = glm::vec2(-2.0f * inset);
}

UiLayout RectTransform::ChildLayout(const UiLayout& parent, const GameObject& child) {
  glm::vec2 aMin(0.0f), aMax(1.0f), pivot(0.5f), pos(0.0f), delta(0.0f);
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    pivot = rt->pivot;
    pos = rt->anchoredPosition;
    delta = rt->sizeDelta;
  }
  const glm::vec2 psize = parent.rect.size();
  const glm::vec2 lo = parent.rect.min + aMin * psize;
  const glm::vec2 hi = parent.rect.min + aMax * psize;
  const glm::vec2 size = (hi - lo) + delta;
  // On one axis, a parent from -100 to 100, anchors and pivot 1, position -10 and delta 50 give
  // size 50 and the pivot at 90; the rectangle runs from -50 to 0 around it.
  const glm::vec2 pivotAt = lo + (hi - lo) * pivot + pos;

  const Transform& t = child.transform();
  const glm::mat3 rot3 = glm::mat3_cast(t.localRotation);
  glm::mat3 local(1.0f);
  // Columns: the rotated and scaled x and y axes, then the pivot's place in the parent.
  local[0] = glm::vec3(rot3[0][0], rot3[0][1], 0.0f) * t.localScale.x;
  local[1] = glm::vec3(rot3[1][0], rot3[1][1], 0.0f) * t.localScale.y;
  local[2] = glm::vec3(pivotAt, 1.0f);

  UiLayout out;
  out.toCanvas = parent.toCanvas * local;
  // The pivot is the origin of the child's space, which makes scale and rotation turn about it.
  out.rect.min = -pivot * size;
  out.rect.max = (glm::vec2(1.0f) - pivot) * size;
  return out;
}

}  // namespace dl
