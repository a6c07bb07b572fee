#include "platform/physics/ground_clearance.h"

#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include "platform/physics/height_field_shape.h"

namespace physics {
namespace {

class CompoundOnGround final : public btCompoundCollisionAlgorithm {
 public:
  CompoundOnGround(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                   const btCollisionObjectWrapper* body1, bool swapped)
      : btCompoundCollisionAlgorithm(ci, body0, body1, swapped) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (Clear(m_isSwapped ? *body1 : *body0, m_isSwapped ? *body0 : *body1, *result)) return;
    btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
  }

 private:
  // True when Bullet's test of BODY against GROUND would find and change nothing.
  bool Clear(const btCollisionObjectWrapper& body, const btCollisionObjectWrapper& ground, const btManifoldResult& result) {
    const auto* compound = static_cast<const btCompoundShape*>(body.getCollisionShape());
    if (ground.getCollisionShape() != groundShape_) {
      groundShape_ = ground.getCollisionShape();
      field_ = dynamic_cast<const HeightFieldShape*>(groundShape_);
    }
    const HeightFieldShape* field = field_;
    if (!field || compound->getUpdateRevision() != m_compoundShapeRevision ||
        m_childCollisionAlgorithms.size() != compound->getNumChildShapes())
      return false;
    // A part without a test would have one made; a part that touches has its contacts refreshed.
    static thread_local btManifoldArray manifolds;
    for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) {
      btCollisionAlgorithm* part = m_childCollisionAlgorithms[i];
      if (!part) return false;
      manifolds.resize(0);
      part->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m)
        if (manifolds[m]->getNumContacts() > 0) return false;
    }
    // A part whose box leaves the ground's would have its test dropped: the body's box must lie
    // well inside the ground's.
    const btScalar room = btScalar(0.05);
    const btTransform& place = ground.getWorldTransform();
    btVector3 bodyLow, bodyHigh, groundLow, groundHigh;
    compound->getAabb(body.getWorldTransform(), bodyLow, bodyHigh);
    field->getAabb(place, groundLow, groundHigh);
    for (int a = 0; a < 3; ++a)
      if (!(bodyLow[a] >= groundLow[a] + room && bodyHigh[a] <= groundHigh[a] - room)) return false;
    // The body's box in the field's frame, widened as the parts' tests widen theirs and with room
    // for rounding, holds every box those tests would hand to the field. A ground that is not
    // turned, as a level's, has its frame's box from the world's.
    btVector3 low = bodyLow - place.getOrigin(), high = bodyHigh - place.getOrigin();
    if (!(place.getBasis() == btMatrix3x3::getIdentity()))
      compound->getAabb(place.inverseTimes(body.getWorldTransform()), low, high);
    const btScalar margin = field->getMargin() + result.m_closestPointDistanceThreshold + room;
    const btVector3 widen(margin, margin, margin);
    if (!clearance_) clearance_ = std::make_unique<ClearanceMemo>();
    return clearance_->ClearOf(*field, low - widen, high + widen);
  }

  const btCollisionShape* groundShape_ = nullptr;  // the ground's shape when it was last looked at
  const HeightFieldShape* field_ = nullptr;         // that shape, when it is one of ours
  // The body's boxes move little from step to step; kept apart, as the algorithm must fit the
  // dispatcher's pool.
  std::unique_ptr<ClearanceMemo> clearance_;
};

template <bool kSwapped>
struct CreateOnGround final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(CompoundOnGround)));
    return new (memory) CompoundOnGround(ci, body0, body1, kSwapped);
  }
};

}  // namespace

bool UseGroundClearance(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
  // The dispatcher's pool hands out blocks of one size, which the algorithm must fit.
  const btPoolAllocator* pool = config.getCollisionAlgorithmPool();
  if (!pool || pool->getElementSize() < int(sizeof(CompoundOnGround))) return false;
  static CreateOnGround<false> compoundFirst;
  static CreateOnGround<true> groundFirst;
  dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &compoundFirst);
  dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &groundFirst);
  return true;
}

}  // namespace physics
