// The error of a scene reload that failed, over the scene that keeps running, for the level
// designer who pressed F5 (the player's build never reloads).
#pragma once
#include <string>

#include "platform/render/batch.h"

namespace render {

// A red card along the top of SCREEN with ERROR (the file and the object path) and how to retry.
void DrawReloadError(const std::string& error, Vec2 screen, QuadBatch& batch, TextPainter& text);

}  // namespace render
