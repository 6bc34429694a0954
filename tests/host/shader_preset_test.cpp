// Shader presets met with what may sit at their names: each is refused at once, with a reason that names the
// file. Every case runs in a child process under an alarm, so that a reader that waits on a pipe fails the
// test instead of holding it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/window/cyc_shader.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kAlarmSeconds = 20; // a refusal takes well under a millisecond

struct Loaded {
    bool finished = false; // false: the alarm or another signal ended the child
    bool source = false;
    std::string why;
};

// load_preset in a child process; what it said comes back through a pipe.
Loaded load_in_child(const fs::path& preset) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        alarm(kAlarmSeconds);
        CycShaderWhy why{};
        char* source = load_preset(preset.c_str(), nullptr, nullptr, &why);
        const std::string said = std::string(source ? "1" : "0") + why.text;
        ssize_t ignored = write(ends[1], said.data(), said.size());
        (void)ignored;
        _exit(0);
    }
    close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Loaded loaded;
    loaded.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !said.empty();
    if (loaded.finished) {
        loaded.source = said[0] == '1';
        loaded.why = said.substr(1);
    }
    return loaded;
}

const char* const kSource = "#version 330 core\nvoid main() {}\n";

TEST(ShaderPresets, NamesThatAreNotRegularFilesAreRefusedAtOnceWithTheirReason) {
    test::TempDir folder;
    auto fifo = [&](const char* name) { ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0) << name; };
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;  // what the reason says after the preset's path
        const char* file;    // the file the reason names
        bool device = false; // plants a device node, which needs root
    } cases[] = {
        {"a FIFO source", [&] { fifo("p.glsl"); }, " is a FIFO, not a regular file", "p.glsl"},
        {"a FIFO preset", [&] { fifo("p.glslp"); }, " is a FIFO, not a regular file", "p.glslp"},
        {"a preset whose shader0 is a FIFO",
         [&] {
             fifo("pipe.glsl");
             test::write_text(folder / "p.glslp", "shaders = 1\nshader0 = pipe.glsl\n");
         },
         " is a FIFO, not a regular file", "pipe.glsl"},
        {"a link to a FIFO",
         [&] {
             fifo("pipe.glsl");
             fs::create_symlink("pipe.glsl", folder / "p.glsl");
         },
         " is a FIFO, not a regular file", "p.glsl"},
        {"a folder", [&] { fs::create_directory(folder / "p.glsl"); }, " is a folder, not a regular file",
         "p.glsl"},
        {"a link to a device",
         [&] {
             test::plant_device(folder / "zero", test::Device::kZero);
             fs::create_symlink("zero", folder / "p.glsl");
         },
         " is a device, not a regular file", "p.glsl", true},
        {"a missing source", [] {}, ": " + std::string(std::strerror(ENOENT)), "p.glsl"},
        {"a preset whose shader0 is missing",
         [&] { test::write_text(folder / "p.glslp", "shaders = 1\nshader0 = gone.glsl\n"); },
         ": " + std::string(std::strerror(ENOENT)), "gone.glsl"},
        {"an empty source", [&] { test::write_text(folder / "p.glsl", ""); }, " is empty", "p.glsl"},
    };
    for (const Case& c : cases) {
        if (c.device && !test::device_nodes_allowed()) continue;
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        c.plant();
        const fs::path asked =
            folder / (fs::exists(fs::symlink_status(folder / "p.glslp")) ? "p.glslp" : "p.glsl");
        const Loaded loaded = load_in_child(asked);
        ASSERT_TRUE(loaded.finished) << "the load did not end within " << kAlarmSeconds << " s";
        EXPECT_FALSE(loaded.source);
        EXPECT_EQ(loaded.why, (folder / c.file).string() + c.reason);
    }

    // A regular source still loads, and so does the preset that names it.
    test::write_text(folder / "ok.glsl", kSource);
    test::write_text(folder / "ok.glslp", "shaders = 1\nshader0 = ok.glsl\n");
    for (const char* name : {"ok.glsl", "ok.glslp"}) {
        const Loaded loaded = load_in_child(folder / name);
        ASSERT_TRUE(loaded.finished) << name;
        EXPECT_TRUE(loaded.source) << name << ": " << loaded.why;
        EXPECT_EQ(loaded.why, "") << name;
    }
}

// Each refusal of a preset's text names the preset, the line and what is wrong with it.
TEST(ShaderPresets, RefusedPresetLinesAreNamed) {
    test::TempDir folder;
    test::write_text(folder / "ok.glsl", kSource);
    const struct {
        const char* text;
        std::string reason;
    } cases[] = {
        {"shaders = 1\nshader0 = ok.glsl\nscale0 = 2\n", " line 3 (scale0 = 2): a scale other than 1"},
        {"shaders = 1\n\njust words\n", " line 3 (just words): no \"=\""},
        {"shaders = 1\nshader1 = ok.glsl\n",
         " line 2 (shader1 = ok.glsl): a key this program does not honour"},
        {"shaders = 2\nshader0 = ok.glsl\n", " is not a preset of one pass (shaders = 1)"},
        {"shaders = 1\n", " names no shader0"},
    };
    const fs::path preset = folder / "p.glslp";
    for (const auto& c : cases) {
        test::write_text(preset, c.text);
        CycShaderWhy why{};
        EXPECT_EQ(load_preset(preset.c_str(), nullptr, nullptr, &why), nullptr) << c.text;
        EXPECT_EQ(std::string(why.text), preset.string() + c.reason);
    }
    CycShaderWhy why{};
    const fs::path other = folder / "p.txt";
    test::write_text(other, kSource);
    EXPECT_EQ(load_preset(other.c_str(), nullptr, nullptr, &why), nullptr);
    EXPECT_EQ(std::string(why.text), other.string() + " is neither a .glsl source nor a .glslp preset");
}

} // namespace
