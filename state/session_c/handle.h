// What the flat handle holds, and the conversions between its texts and paths.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "state/session.h"
#include "state/session_c.h"

struct ZorvatDiagSession {
    std::unique_ptr<zorvat::diagnostics::DiagnosticSession> session;
    std::string failure;    // of the latest flat operation that raised; empty while none has
    std::string error_view; // what zorvat_diag_session_error answered last, when it had to make the text
};

namespace zorvat::diagnostics {

// Paths are bytes here, so these only pass the bytes through: a folder whose name is not UTF-8 still works.
inline std::filesystem::path from_utf8(const char* text) {
    if (!text) throw std::invalid_argument("no text for a path");
    return std::filesystem::path(text);
}
inline std::string to_utf8(const std::filesystem::path& path) {
    return path.string();
}

// A path as the flat callers see it, with "/" between its names. That is this system's own separator, and a
// backslash is a byte of a name here, so the text stays as it is.
inline std::string flat_path_text(const std::filesystem::path& path) {
    return to_utf8(path.generic_string());
}

constexpr const char* kUnknownFailure = "diagnostics session failure";

// Runs `operation` on the handle's session. Whatever it raises is kept as the handle's failure and stops the
// session, and the answer is `failed`.
template <typename Result, typename Operation>
Result guarded(ZorvatDiagSession* handle, Result failed, Operation&& operation) noexcept {
    const auto record = [handle](const char* reason) noexcept {
        try {
            handle->failure = reason;
        } catch (const std::exception&) {
            // No memory for the text: the stop still ends the recording.
        }
        handle->session->stop(reason);
    };
    try {
        return std::forward<Operation>(operation)(*handle->session);
    } catch (const std::exception& error) {
        record(error.what());
    } catch (...) {
        record(kUnknownFailure);
    }
    return failed;
}

} // namespace zorvat::diagnostics
