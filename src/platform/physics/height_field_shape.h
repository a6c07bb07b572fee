// Bullet's height field with a quick answer for boxes clear of the ground. Internal to the physics package.
//
// A body's parts ask the field for the triangles under their boxes every step, and the field
// walks every cell under a box to find none when the box is above the ground (a trailer's bed, a
// load, a cab). The highest and lowest corner of each cell is kept, so a box wholly above or
// below the cells round it is told at once that no triangle meets it, which is what
// the field's own walk would have found.
#pragma once
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace physics {

class HeightFieldShape final : public btHeightfieldTerrainShape {
 public:
  // HEIGHTS: COLUMNS × ROWS samples, row by row, kept by the caller; y is up.
  HeightFieldShape(int columns, int rows, const float* heights, float minHeight, float maxHeight);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

  // True when no triangle of the field can meet the box AABBMIN-AABBMAX (in the shape's frame).
  bool ClearOf(const btVector3& aabbMin, const btVector3& aabbMax) const;
  // The lowest and highest corner, as the field places its vertices, of the cells about the box
  // AABBMIN-AABBMAX (across x and z; in the shape's frame); false when the walk must decide.
  bool HeightsAbout(const btVector3& aabbMin, const btVector3& aabbMax, btScalar& bottom, btScalar& top) const;

  // performRaycast, with a ray inside one cell (a wheel's, straight down) handed that cell's two
  // triangles at once, as the walk would hand them.
  void Raycast(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const;

 private:
  int cellColumns_, cellRows_;
  std::vector<float> cellLow_, cellHigh_;  // the lowest and highest corner of each cell
};

// ClearOf for a box that moves a little from one test to the next (a body's, step after step):
// the heights about a wider region are found now and then, and a box inside the region that is
// clear of them is clear of its own cells. Its answers are ClearOf's.
class ClearanceMemo {
 public:
  bool ClearOf(const HeightFieldShape& field, const btVector3& aabbMin, const btVector3& aabbMax);

 private:
  const HeightFieldShape* field_ = nullptr;  // whose heights are kept; nullptr: none
  btVector3 low_{0, 0, 0}, high_{0, 0, 0};   // the region, across x and z
  btScalar top_ = 0, bottom_ = 0, slack_ = 0;
};

}  // namespace physics
