// A window "Demo" driven by the UI harness as a test would drive the launcher: two clicks on "Go", a tick
// of "Sound", "Zoë" typed into "Name" and Escape, each step one batch of events.
//   ui_harness_demo OUT_DIR [--raw]
// Prints what the window saw and the rectangle found for "Demo/Go", and writes OUT_DIR/demo.png. With
// --raw the events go straight to the SDL2 back end instead of the compatibility queue.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/ui_harness.h"

namespace {

struct Demo {
    int clicks = 0;
    bool sound = false;
    char name[64] = "";
    int escape = 0;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::SetNextWindowSize(ImVec2(320, 200));
        ImGui::Begin("Demo", nullptr,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
        if (ImGui::Button("Go", ImVec2(120, 40))) ++clicks;
        ImGui::Checkbox("Sound", &sound);
        ImGui::InputText("Name", name, sizeof name);
        ImGui::Text("Count: %d", clicks);
        if (imgui_compat_key_pressed(ImGuiKey_Escape, false)) ++escape;
        ImGui::End();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: ui_harness_demo OUT_DIR [--raw]\n");
        return 2;
    }
    test::UiHarness ui(test::UiMode::Windowed, 640, 480);
    if (!ui.ok()) {
        fprintf(stderr, "ui_harness_demo: %s\n", ui.error().c_str());
        return 1;
    }
    Demo demo;
    auto draw = [&] { demo.draw(); };
    ui.frames(2, draw);
    test::UiItem go = ui.item("Demo/Go", draw);
    test::UiItem sound = ui.item("Demo/Sound", draw);
    test::UiItem name = ui.item("Demo/Name", draw);
    if (!go.found || !sound.found || !name.found) {
        fprintf(stderr, "ui_harness_demo: items not found\n");
        return 1;
    }
    ui.set_backend_only(argc > 2 && !strcmp(argv[2], "--raw"));
    auto centre = [](const test::UiItem& item) { return item.rect.GetCenter(); };
    ui.click(centre(go).x, centre(go).y);
    ui.frames(3, draw);
    ui.click(centre(go).x, centre(go).y);
    ui.frames(3, draw);
    ui.click(sound.rect.Min.x + 6, centre(sound).y);
    ui.frames(3, draw);
    ui.click(centre(name).x, centre(name).y);
    ui.text("Zoë");
    ui.frames(4, draw);
    ui.click(300, 190); // the window's empty corner ends the edit
    ui.key(SDL_SCANCODE_ESCAPE);
    ui.frames(5, draw);
    test::UiCapture capture = ui.frame_and_capture(draw);

    printf("clicks=%d sound=%d name=%s escape=%d\n", demo.clicks, int(demo.sound), demo.name, demo.escape);
    printf("go=%d,%d,%d,%d\n", int(go.rect.Min.x), int(go.rect.Min.y), int(go.rect.GetWidth()),
           int(go.rect.GetHeight()));
    ImVec2 size = ui.drawable_size();
    printf("drawable=%dx%d\n", int(size.x), int(size.y));
    std::string png = std::string(argv[1]) + "/demo.png";
    return test::UiHarness::write_png(capture, png) ? 0 : 1;
}
