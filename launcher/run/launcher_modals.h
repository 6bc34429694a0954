// The launcher's modal dialogs, drawn by the view router after the footer in their fixed order; each opens
// while its request in the model is set and closes when an action clears it.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_modals(LauncherModel* model, const LauncherTheme* theme);
