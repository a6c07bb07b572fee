#include "platform/physics/height_field_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics {

HeightFieldShape::HeightFieldShape(int columns, int rows, const float* heights, float minHeight, float maxHeight)
    : btHeightfieldTerrainShape(columns, rows, heights, minHeight, maxHeight, 1, false),
      cellColumns_(std::max(1, columns - 1)),
      cellRows_(std::max(1, rows - 1)) {
  cellLow_.resize(size_t(cellColumns_) * size_t(cellRows_));
  cellHigh_.resize(cellLow_.size());
  auto at = [&](int i, int j) { return heights[size_t(std::min(j, rows - 1)) * size_t(columns) + size_t(std::min(i, columns - 1))]; };
  for (int j = 0; j < cellRows_; ++j) {
    for (int i = 0; i < cellColumns_; ++i) {
      const float corners[] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
      const size_t c = size_t(j) * size_t(cellColumns_) + size_t(i);
      cellLow_[c] = *std::min_element(std::begin(corners), std::end(corners));
      cellHigh_[c] = *std::max_element(std::begin(corners), std::end(corners));
      if (std::any_of(std::begin(corners), std::end(corners), [](float h) { return std::isnan(h); })) {
        cellLow_[c] = -std::numeric_limits<float>::infinity();  // a broken sample: the walk decides
        cellHigh_[c] = std::numeric_limits<float>::infinity();
      }
    }
  }
}

bool HeightFieldShape::ClearOf(const btVector3& aabbMin, const btVector3& aabbMax) const {
  btScalar bottom, top;
  if (!HeightsAbout(aabbMin, aabbMax, bottom, top)) return false;
  // Room for rounding.
  const btScalar slack = btScalar(1e-4) * (1 + std::abs(top) + std::abs(bottom));
  return aabbMin.y() > top + slack || aabbMax.y() < bottom - slack;
}

bool HeightFieldShape::HeightsAbout(const btVector3& aabbMin, const btVector3& aabbMax, btScalar& bottom,
                                    btScalar& top) const {
  const btVector3& scale = m_localScaling;
  if (!(scale.x() > 0 && scale.y() > 0 && scale.z() > 0)) return false;
  // The box in samples, clamped to the field, and widened by a sample each way so that the cells
  // whose triangles only touch its ends are looked at too.
  auto samples = [](btScalar low, btScalar high, btScalar cell, btScalar size, int& first, int& last) {
    btScalar a = low / cell + size / 2, b = high / cell + size / 2;
    if (!(a <= b)) return false;  // NaN too
    a = std::clamp(a, btScalar(0), size);
    b = std::clamp(b, btScalar(0), size);
    first = std::max(0, int(a) - 1);         // int() is floor() here, A being no less than 0
    last = std::min(int(size), int(b) + 2);  // int(b) + 1 is at least ceil(b)
    return true;
  };
  int x0, x1, z0, z1;
  if (!samples(aabbMin.x(), aabbMax.x(), scale.x(), m_width, x0, x1) ||
      !samples(aabbMin.z(), aabbMax.z(), scale.z(), m_length, z0, z1))
    return false;
  // The cells whose corners are those samples.
  x1 = std::max(x0, std::min(x1 - 1, cellColumns_ - 1));
  z1 = std::max(z0, std::min(z1 - 1, cellRows_ - 1));
  x0 = std::min(x0, cellColumns_ - 1);
  z0 = std::min(z0, cellRows_ - 1);
  float low = cellLow_[size_t(z0) * size_t(cellColumns_) + size_t(x0)], high = low;
  for (int j = z0; j <= z1; ++j) {
    const float* lows = &cellLow_[size_t(j) * size_t(cellColumns_)];
    const float* highs = &cellHigh_[size_t(j) * size_t(cellColumns_)];
    for (int i = x0; i <= x1; ++i) {
      low = std::min(low, lows[i]);
      high = std::max(high, highs[i]);
    }
  }
  // The samples' heights as the field places its vertices.
  top = (high - m_localOrigin.y()) * scale.y();
  bottom = (low - m_localOrigin.y()) * scale.y();
  return true;
}

bool ClearanceMemo::ClearOf(const HeightFieldShape& field, const btVector3& aabbMin, const btVector3& aabbMax) {
  // A box across fewer cells meets no lower or higher corner; the slack is the widest ClearOf
  // gives for heights in the region's range.
  const bool inside = field_ == &field && aabbMin.x() >= low_.x() && aabbMax.x() <= high_.x() &&
                      aabbMin.z() >= low_.z() && aabbMax.z() <= high_.z();
  if (inside && (aabbMin.y() > top_ + slack_ || aabbMax.y() < bottom_ - slack_)) return true;
  if (!inside) {
    constexpr btScalar kRoom = 2;  // how far a box may move before the region is found again
    field_ = nullptr;
    low_ = aabbMin - btVector3(kRoom, 0, kRoom);
    high_ = aabbMax + btVector3(kRoom, 0, kRoom);
    if (field.HeightsAbout(low_, high_, bottom_, top_)) {
      field_ = &field;
      slack_ = btScalar(1e-4) * (1 + 2 * std::max(std::abs(top_), std::abs(bottom_)));
    }
  }
  return field.ClearOf(aabbMin, aabbMax);
}

void HeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
  if (ClearOf(aabbMin, aabbMax)) return;
  btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

void HeightFieldShape::Raycast(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const {
  // The cell as the walk finds it; any other layout of the triangles is left to the walk.
  const btVector3 begin = from / m_localScaling + m_localOrigin, end = to / m_localScaling + m_localOrigin;
  const btScalar bx = std::floor(begin.x()), bz = std::floor(begin.z());
  if (m_upAxis != 1 || m_heightDataType != PHY_FLOAT || m_flipQuadEdges || m_useDiamondSubdivision ||
      m_useZigzagSubdivision || m_flipTriangleWinding || !(bx == std::floor(end.x()) && bz == std::floor(end.z())) ||
      !(std::abs(bx) < 1e8f && std::abs(bz) < 1e8f)) {
    performRaycast(callback, from, to);
    return;
  }
  const int x = int(bx), z = int(bz);
  if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return;
  auto vertex = [&](int i, int j) {
    const btScalar height = m_heightfieldDataFloat[j * m_heightStickWidth + i];
    btVector3 v((-m_width / btScalar(2)) + btScalar(i), height - m_localOrigin.getY(),
                (-m_length / btScalar(2)) + btScalar(j));
    return v * m_localScaling;
  };
  const btVector3 corner = vertex(x, z), right = vertex(x + 1, z), ahead = vertex(x, z + 1), far = vertex(x + 1, z + 1);
  btVector3 first[3] = {corner, ahead, right};
  callback->processTriangle(first, x, z);
  btVector3 second[3] = {right, ahead, far};
  callback->processTriangle(second, x, z);
}

}  // namespace physics
