// The vehicle package's on-screen driving controls: kept at the window's size, and drawn
// (steering wheel turned by its angle, pedals and steering buttons lit while pressed).
#pragma once
#include "platform/engine/engine.h"
#include "platform/render/batch.h"

namespace render {

// Tells every on-screen controls model the screen size in pixels (before the frame's updates).
void SizeControls(const engine::Engine& engine, Vec2 screen);

// COMPONENTS: the engine's this frame (Engine::AllComponents).
void DrawControls(const engine::Engine& engine, const std::vector<engine::Component*>& components, QuadBatch& batch,
                  TextPainter& text);

}  // namespace render
