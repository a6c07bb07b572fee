// Draws the laid-out UI widget model: images (sprite, colour, horizontal fill), texts, the
// normal, pressed and not-interactable looks of buttons, and sliders.
#pragma once
#include <vector>

#include "platform/render/batch.h"
#include "platform/ui/ui_input.h"

namespace render {

void DrawUi(const std::vector<ui::UiNode>& nodes, const ui::UiPointer& pointer, QuadBatch& batch, TextPainter& text);

}  // namespace render
