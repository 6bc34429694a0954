#!/usr/bin/env python3
"""The view check passes on the tree and reports each kind of view number planted in a line of source.

Usage: check_views_test.py ROOT.
"""
import pathlib
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent.parent).resolve()
sys.path.insert(0, str(ROOT / "tools"))
import check_views  # noqa: E402
import house_check  # noqa: E402

# Lines that use a view number, and lines that name views or only look like it.
FLAGGED = [
    "if (m->view == 3) return;",
    "if (model->view != 7 || !library) return false;",
    "} else if (m->netplay_enabled && m->view >= 0 && m->view <= 2) {",
    "if (view > 10) return;",
    "if (4 == m->view) return;",
    "m->view = 1;",
    "launcher_model_set_view(m, 8);",
    "launcher_model_set_view(model.get(), m->view == kViewNetplay ? 8 : 0);",
    "const char* name = launcher_view_name(6);",
    "const LauncherViewRow* row = launcher_view_row(2);",
    "draw(kLauncherViews[4]);",
    "switch (m->view) {\ncase 0: draw_dashboard(m, th, width); break;\n}",
]
PASSED = [
    "if (m->view == kViewNetplay) return;",
    "launcher_model_set_view(m, kViewMods);",
    "if (s_mod_capture_view >= 0 && model->view != s_mod_capture_view) {",
    "if (view.selection == 0) return;",
    "const cardview::Save& save = view.card.saves[0];",
    "if (preview > 3) return;",
    "switch (m->view) {\ncase kViewDashboard: break;\n}\nswitch (kind) {\ncase 0: break;\n}",
]


def main():
    failures = [f"the tree: {problem}" for problem in check_views.problems(ROOT)]
    failures += house_check.misjudged(check_views.problems_in, FLAGGED, PASSED)
    lines = len(FLAGGED) + len(PASSED)
    return house_check.verdict(failures, f"{len(failures)} failures over {lines} lines and the tree")


if __name__ == "__main__":
    sys.exit(main())
