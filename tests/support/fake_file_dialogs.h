// Stands in for the three desktop dialogs that ui_pick asks, for as long as it lives: each call takes the
// next queued answer (a path, a cancel or a failure to run; a cancel once the queue is empty) and is logged
// with the arguments it was given.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "launcher/pages/launcher_pick.h"

namespace test {

// Keep one instance alive at a time. The table in g_pick_dialogs holds plain functions without a
// user pointer, so they find the object through current(); a second instance would take that over
// and leave it null when it goes.
class FakeFileDialogs {
public:
    struct Call {
        int kind = 0; // PickKind of the dialog asked
        // A std::string cannot tell a null argument from an empty one, so each pointer gets a
        // flag. They start true, which leaves label, patterns and name marked null for a folder
        // dialog, which has no such arguments.
        bool title_null = true, label_null = true, start_null = true, patterns_null = true;
        bool name_null = true;
        std::string title, label, start, name;
        std::vector<std::string> patterns;
        int count = 0;
    };

    // saved_ is filled in the initialiser list, before the body overwrites the table, so the
    // destructor can put the previous dialogs back.
    FakeFileDialogs() : saved_(g_pick_dialogs) {
        current() = this;
        g_pick_dialogs = {available, pick_file, pick_save_file, pick_folder_in};
    }
    ~FakeFileDialogs() {
        g_pick_dialogs = saved_;
        current() = nullptr;
    }
    // A copy's destructor would restore the table and clear current() while the first object is
    // still in use.
    FakeFileDialogs(const FakeFileDialogs&) = delete;
    FakeFileDialogs& operator=(const FakeFileDialogs&) = delete;

    void answer(const std::string& path) { answers_.push_back({1, path}); }
    void cancel() { answers_.push_back({0, ""}); }
    void fail() { answers_.push_back({-1, ""}); }
    void set_available(bool available) { available_ = available; }

    const std::vector<Call>& calls() const { return calls_; }

private:
    struct Answer {
        int result;
        std::string path;
    };

    // A static inside a function lets the header hold the pointer without a definition in a source
    // file.
    static FakeFileDialogs*& current() {
        static FakeFileDialogs* fake = nullptr;
        return fake;
    }
    static int available() { return current()->available_; }
    // Logs the call before looking at the queue, so a call with no answer waiting is recorded too.
    static int reply(Call call, const char* title, char* out, size_t size) {
        FakeFileDialogs* f = current();
        call.title_null = !title;
        if (title) call.title = title;
        f->calls_.push_back(call);
        Answer a = {0, ""};
        if (!f->answers_.empty()) {
            a = f->answers_.front();
            f->answers_.pop_front();
        }
        // A cancel or a failure writes an empty string, and a path longer than the buffer is cut
        // to fit.
        if (out && size) snprintf(out, size, "%s", a.result == 1 ? a.path.c_str() : "");
        return a.result;
    }
    // Keeps the count as it was passed even when the list is null, and records a null pattern as
    // empty text so that positions still match.
    static Call listed(int kind, const char* const* patterns, int count, const char* label) {
        Call call;
        call.kind = kind;
        call.patterns_null = !patterns;
        call.count = count;
        for (int i = 0; patterns && i < count; ++i)
            call.patterns.emplace_back(patterns[i] ? patterns[i] : "");
        call.label_null = !label;
        if (label) call.label = label;
        return call;
    }
    static Call placed(Call call, const char* start, const char* name) {
        call.start_null = !start;
        if (start) call.start = start;
        call.name_null = !name;
        if (name) call.name = name;
        return call;
    }
    static int pick_file(const char* title, const char* start, const char* name, const char* const* patterns,
                         int count, const char* label, char* out, size_t size) {
        return reply(placed(listed(PickOpenFile, patterns, count, label), start, name), title, out, size);
    }
    static int pick_save_file(const char* title, const char* start, const char* name,
                              const char* const* patterns, int count, const char* label, char* out,
                              size_t size) {
        return reply(placed(listed(PickSaveFile, patterns, count, label), start, name), title, out, size);
    }
    static int pick_folder_in(const char* title, const char* start, char* out, size_t size) {
        Call call;
        call.kind = PickFolder;
        call.start_null = !start;
        if (start) call.start = start;
        return reply(call, title, out, size);
    }

    PickDialogs saved_;
    bool available_ = true;
    std::deque<Answer> answers_;
    std::vector<Call> calls_;
};

} // namespace test
