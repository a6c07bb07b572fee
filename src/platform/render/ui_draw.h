// Draws the laid-out UI widget model: images (sprite, colour, horizontal fill), texts, the
// normal, pressed and not-interactable looks of buttons, and sliders.
#pragma once
#include <vector>

#include "platform/render/batch.h"
#include "platform/render/ui_input.h"

namespace render {

// Colour multipliers of a button's image, as the usual widget kits tint them.
Vec4 ButtonTint(const engine::Button& button, bool pressed);

void DrawUi(const std::vector<UiNode>& nodes, const UiPointer& pointer, QuadBatch& batch, TextPainter& text);

}  // namespace render
