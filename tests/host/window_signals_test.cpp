// SIGINT, SIGTERM and SIGHUP sent to the program's process end a window run in every state, with 128 plus
// the signal: the launcher idle, with its chooser open or a question asked, the game, its menu, and an error
// box. The run is started in a session of its own, so that every process it made, the error box's included,
// is found by its session; this test process takes in the orphans among them and reaps them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// How long a state may take to come up on a loaded machine, and how long a signal may take to end the run:
// far beyond a second, far below "stays until its window is closed".
constexpr auto kReachBound = std::chrono::seconds(90);
constexpr auto kEndBound = std::chrono::seconds(10);
constexpr auto kLeftoverBound = std::chrono::seconds(3);
constexpr auto kPoll = std::chrono::milliseconds(50);

bool wait_until(const std::function<bool()>& condition, Clock::duration bound) {
    for (const auto deadline = Clock::now() + bound; Clock::now() < deadline;) {
        if (condition()) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return condition();
}

// The names of the top-level windows the X server shows now.
std::vector<std::string> shown_windows() {
    std::vector<std::string> names;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return names;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
        return names;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display.get(), children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        XTextProperty text;
        if (!XGetWMName(display.get(), children[i], &text) || !text.value) continue;
        names.emplace_back(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    if (children) XFree(children);
    return names;
}

// A window of that name is shown; a name that begins with a space is the end of one.
bool window_shown(const std::string& name) {
    for (const std::string& shown : shown_windows())
        if (shown == name || (name.starts_with(" ") && shown.ends_with(name))) return true;
    return false;
}

// "PID NAME STATE" of each process in the session `session`, zombies included.
std::vector<std::string> session_processes(pid_t session) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        try {
            stat = test::read_text(entry.path() / "stat");
        } catch (...) {
            continue; // ended meanwhile
        }
        // "pid (name) state ppid pgrp session ...", the name in parentheses that may hold any character.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0, group = 0, its_session = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group, &its_session) !=
            4)
            continue;
        if (its_session != session) continue;
        const size_t open = stat.find('(');
        found.push_back(pid + " " + stat.substr(open + 1, close - open - 1) + " " + state);
    }
    return found;
}

// The program in a session of its own, standard output and error into files.
class SessionRun {
public:
    SessionRun(const fs::path& folder, const std::vector<std::string>& command,
               std::vector<std::string> environment) {
        pid_ = fork();
        if (pid_ != 0) return;
        setsid();
        const int input = open("/dev/null", O_RDONLY);
        const int output = open((streams_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = open((streams_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 ||
            dup2(error, 2) < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        for (std::string& variable : environment)
            if (variable.find('=') == std::string::npos)
                unsetenv(variable.c_str());
            else
                putenv(variable.data());
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    ~SessionRun() {
        if (running()) end_everything();
        reap_orphans();
    }

    pid_t pid() const { return pid_; }
    bool running() {
        if (status_ >= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        status_ = status;
        return false;
    }
    // The wait status, or -1 when the run is still going after `bound`.
    int wait(Clock::duration bound) {
        wait_until([this] { return !running(); }, bound);
        return status_;
    }
    std::string err() const { return test::read_text(streams_ / "err"); }

    // What is left of the run, its orphans reaped as they come.
    std::vector<std::string> left() {
        reap_orphans();
        return session_processes(pid_);
    }

private:
    void end_everything() {
        for (const std::string& process : session_processes(pid_))
            kill(static_cast<pid_t>(std::atol(process.c_str())), SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
    }

    // Orphans of the run come to this process (a subreaper); only they are its children besides the run.
    void reap_orphans() {
        for (;;) {
            int status = 0;
            const pid_t reaped = waitpid(-1, &status, WNOHANG);
            if (reaped <= 0) return;
            if (reaped == pid_) status_ = status;
        }
    }

    test::TempDir streams_;
    pid_t pid_ = -1;
    int status_ = -1;
};

struct State {
    const char* name;
    const char* program;
    std::string arguments; // separated by spaces
    std::vector<std::string> environment;
    std::function<bool()> reached; // the state shows
    bool box;                      // an error box, whose processes must be there before the signal
};

class WindowSignals : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        fs::create_directory(folder / "bin");
        for (const char* program : {"neszorvat", "neszorvat-interp"})
            fs::copy_file(test::build_path(program), folder / "bin" / program);
        fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
        // Another mirroring in the header: the translated build refuses the image, with its box.
        test::Bytes image = test::read_bytes(folder / "lantern.nes");
        image.at(6) ^= 1;
        test::write_bytes(folder / "hdr.nes", image);
        test::write_text(folder / "junk.nes", "not a cartridge\n");
    }

    // Each state under each signal, sent to the program's process alone.
    void expect_every_signal_ends(const std::vector<State>& states) {
        for (const State& state : states) {
            for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                SCOPED_TRACE(std::string(state.name) + ", " + strsignal(signal));
                for (const auto& entry : fs::directory_iterator(folder.path()))
                    if (entry.path().extension() == ".png") fs::remove(entry.path());
                std::vector<std::string> command = {(folder / "bin" / state.program).string()};
                std::istringstream words(state.arguments);
                for (std::string word; words >> word;)
                    command.push_back(word);
                std::vector<std::string> environment = state.environment;
                environment.push_back("NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string());
                environment.push_back("SDL_AUDIODRIVER=dummy");
                SessionRun run(folder.path(), command, environment);
                ASSERT_TRUE(wait_until([&] { return !run.running() || state.reached(); }, kReachBound) &&
                            run.running())
                    << "the state did not show"
                    << (state.box ? " (SDL's X11 box needs the X fonts of xfonts-base)" : "") << "\n"
                    << run.err();
                if (state.box) {
                    EXPECT_GE(run.left().size(), 2u) << "the box has no process of its own";
                }

                ASSERT_EQ(kill(run.pid(), signal), 0);
                const int status = run.wait(kEndBound);
                ASSERT_GE(status, 0) << "still running " << std::chrono::seconds(kEndBound).count()
                                     << " s after the signal\n"
                                     << run.err();
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal)
                    << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                          : std::string("ended by ") + strsignal(WTERMSIG(status)))
                    << "\n"
                    << run.err();
                std::vector<std::string> left;
                wait_until(
                    [&] {
                        left = run.left();
                        return left.empty();
                    },
                    kLeftoverBound);
                EXPECT_THAT(left, testing::IsEmpty()) << "processes of the run are left";
            }
        }
    }

    std::function<bool()> file_made(const char* name) const {
        return [path = folder / name] { return fs::exists(path); };
    }

    const test::TempDir folder;
    const test::TempDir logs;
};

// The launcher opened on no image: idle, with the chooser that "Browse For ROM" opens, and with the question
// that "Skip launcher on boot" asks (the clicks are at the controls of the default 1100 x 880 window).
TEST_F(WindowSignals, EndTheLauncherInEveryState) {
    const std::string wait = ";wait:1000000";
    expect_every_signal_ends({
        {.name = "idle launcher",
         .program = "neszorvat",
         .arguments = "",
         .environment = {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT"},
         .reached = [] { return window_shown(" - Launcher"); },
         .box = false},
        {.name = "the chooser",
         .program = "neszorvat",
         .arguments = "",
         .environment = {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;click:224,626" + wait},
         .reached = [] { return window_shown("Select ROM"); },
         .box = false},
        {.name = "the skip question",
         .program = "neszorvat",
         .arguments = "",
         .environment = {"NESZORVAT_NO_LAUNCHER",
                         "LNG_SCRIPT=wait:3;click:40,818;wait:3;shot:question.png" + wait},
         .reached = file_made("question.png"),
         .box = false},
        {.name = "the interpreter's chooser",
         .program = "neszorvat-interp",
         .arguments = "",
         .environment = {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;click:224,626" + wait},
         .reached = [] { return window_shown("Select ROM"); },
         .box = false},
    });
}

// The game, its menu, and the boxes of a run that failed before its window: the image refused ("Cannot start
// game"), and a mod catalog that cannot be read ("Mods").
TEST_F(WindowSignals, EndTheGameAndTheErrorBoxes) {
    fs::create_directories(folder / "mods-broken/state.toml"); // a folder where the selection file belongs
    std::vector<State> states = {
        {.name = "the game",
         .program = "neszorvat-interp",
         .arguments = "lantern.nes",
         .environment = {"NESZORVAT_NO_LAUNCHER=1", "NESZORVAT_UI_SCRIPT=wait:10;shot:game.png;wait:1000000"},
         .reached = file_made("game.png"),
         .box = false},
        {.name = "the in-game menu",
         .program = "neszorvat-interp",
         .arguments = "lantern.nes",
         .environment = {"NESZORVAT_NO_LAUNCHER=1",
                         "NESZORVAT_UI_SCRIPT=wait:10;tap:Escape;wait:5;shot:menu.png;wait:1000000"},
         .reached = file_made("menu.png"),
         .box = false},
        {.name = "an unreadable image's box",
         .program = "neszorvat-interp",
         .arguments = "junk.nes",
         .environment = {"NESZORVAT_NO_LAUNCHER=1"},
         .reached = [] { return window_shown("Cannot start game"); },
         .box = true},
        {.name = "the Mods box",
         .program = "neszorvat",
         .arguments = "lantern.nes --mods-root mods-broken",
         .environment = {"NESZORVAT_NO_LAUNCHER=1"},
         .reached = [] { return window_shown("Mods"); },
         .box = true},
    };
    if (NESZORVAT_TRANSLATES_LANTERN)
        states.push_back({.name = "a refused header's box",
                          .program = "neszorvat",
                          .arguments = "hdr.nes --no-launcher",
                          .environment = {"NESZORVAT_NO_LAUNCHER"},
                          .reached = [] { return window_shown("Cannot start game"); },
                          .box = true});
    expect_every_signal_ends(states);
}

} // namespace
