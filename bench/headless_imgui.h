// An ImGui context for benchmarks of launcher pages: no display, a fixed frame time, the font atlas built so
// that frames can start. ImGui::DestroyContext() ends it.
#pragma once

#include "launcher/window/imgui_compat.h"

inline ImGuiIO& start_headless_imgui(float width = 1280, float height = 800) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return io;
}
