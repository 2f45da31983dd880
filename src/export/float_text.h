#pragma once

// Writes `value` as printf's "%.9g" writes it (nine significant digits, the shorter of fixed
// and exponent form, no trailing zeros), into [first, last), which must hold 24 characters.
// Returns the end of the text.
char* FormatFloatG9(float value, char* first, char* last);
