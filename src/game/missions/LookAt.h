// A marker with no behaviour: the point a display camera or prop is meant to face.
#pragma once
#include "platform/engine/component.h"

class LookAt : public engine::Component {};
