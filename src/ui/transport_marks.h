#pragma once

#include <span>

#include "analysis/marks.h"
#include "ui/transport_bar.h"

class Renderer;

// A replay's marks on the transport bar's track: a tick where each mark stops the replay,
// and the labels of the ticks under the pointer above the bar. Marks past the known length
// are not drawn.
void DrawTransportMarks(Renderer& draw, const TransportView& view, std::span<const Mark> marks, int pointerX,
                        int pointerY);
