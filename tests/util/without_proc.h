// A child of the test that sees no /proc, as in a chroot or a small container: an empty tmpfs covers it in a
// mount namespace of the child's own, which nothing outside sees.
#pragma once

#include <functional>
#include <string>

namespace test {

struct WithoutProc {
    bool allowed = false; // false: this system lets no namespace be made, and `answer` says why
    std::string answer;   // what `body` returned
};

// Runs `body` in such a child and answers what it returned. Like the body of run_forked, it must not use
// the test's assertions.
WithoutProc run_without_proc(const std::function<std::string()>& body);

} // namespace test
