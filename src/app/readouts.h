#pragma once

// The dividers, the axes inset and the four lines of the lower arm's numbers.
void DrawReadouts();
