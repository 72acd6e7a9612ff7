#pragma once

#include "examples/Tour.h"
#include "platform/document/CurvesNode.h"

/// Gives a shape a fill, and a dark line unless the weight is 0.
void Paint(CurvesNode& shape, Renderer::Colour fill, double lineWeight = 0);

/// Writes the current spread, on white paper and `zoom` times its size, as a PNG. It flattens a copy of the document.
void DrawDocument(DocumentController const& controller, std::filesystem::path const& path, double zoom = 1);
