// How soon a board that counts A12 rises can see enough of them: a bound on the rises of every line.
#pragma once

#include <cstdint>

// The most counted A12 rises (low for more than two CPU cycles, then high) that rendering can make in
// `line`, whatever the scroll, the sprites and the rendering enables, as long as no register access lands in
// it. The lines after the post-render line hold the bus, so one change is all that they can make between
// them; it is charged to the post-render line, extra lines included.
unsigned a12_rises_in_line(int line, bool sprite16, int pre_render_line);

// Dots from the dot that began last, (`line`, `dot`), to a dot no later than the first on which `rises`
// counted rises can have happened, walking the frame as if it had no extra lines and skipped its dot (both
// only shorten it); 0 when the present line can hold them; `horizon` when they lie beyond it.
uint64_t a12_rises_dots_ahead(unsigned rises, int line, int dot, bool sprite16, int pre_render_line,
                              uint64_t horizon);
