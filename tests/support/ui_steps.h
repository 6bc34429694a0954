// Scripted steps over a UiHarness, for probes that show a page and drive it from the command line. Steps are
// separated by ";":
//   click:ITEM   type:ITEM=TEXT (replaces the field's text)   key:NAME (an SDL key name, "Return")
//   hover:ITEM   wait:N (frames)   expect:TEXT (drawn in the last frame)   rect:ITEM   shot:FILE (PNG)
// ITEM is an ID path ("Window/child/Label", see UiHarness::id_of) or "@" and a label, looked for in every
// window drawn; rect: also takes a window's name. Each step prints one "ui: " line: "ok", "missing" or the
// item's rectangle.
#pragma once

#include <functional>
#include <string>

#include "tests/support/ui_harness.h"

namespace test {

// Runs the steps, drawing every frame with `draw`; false when a step was malformed or missed.
bool run_ui_steps(UiHarness& ui, const std::string& script, const std::function<void()>& draw);

} // namespace test
