// The launch-record hand-off: read the record, let the port's netplay table parse and settle it, clear the
// mods for the match, keep the settled match, and answer the other process in a small status file.
#include "launcher/services/launcher_netplay_handoff.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "util/atomic_file.h"
#include "util/file.h"

namespace {

constexpr const char* kVariable = "ZORVAT_NETPLAY_LAUNCH";
constexpr size_t kPathLimit = 1023;
constexpr size_t kRecordLimit = 4194304;
constexpr size_t kReasonLimit = 511;
constexpr size_t kMatchSize = 248;
constexpr size_t kSessionOffset = 140;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    char text[kReasonLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Written through a temporary file, so the other process never reads half an answer. Only beside a record
// that is a file, and never over a file that is there: the variable may name any path.
void write_status(const std::string& record, const std::string* reason) {
    if (file_kind(record) != FileKind::kRegular) return;
    std::string text;
    if (!reason) {
        text = "{\"ok\":true}\n";
    } else {
        text = "{\"ok\":false,\"why\":\"";
        for (unsigned char c : *reason) {
            if (c >= 1 && c <= 31)
                c = ' ';
            else if (c == '"' || c == '\\')
                text += '\\';
            text += static_cast<char>(c);
        }
        text += "\"}\n";
    }
    char path[1100];
    snprintf(path, sizeof path, "%s.status", record.c_str());
    if (!zorvat_atomic_file_create(path, text.data(), text.size()))
        fprintf(stderr, "netplay handoff: cannot write %s: %s\n", path, strerror(errno));
}

// Parses the launch record and settles the match with the port: an empty answer means the match is settled
// into `match`, any other is why it was refused.
std::string settle(const ZorvatLauncherCGameInfo* game, const std::string& record, const char* content_path,
                   uint8_t (&match)[kMatchSize]) {
    const ZorvatLauncherCNetplayCallbacks* np = game ? game->netplay : nullptr;
    if (!np || !np->parse_launch_record || !np->take_match)
        return "this build of the game cannot start a match it did not negotiate itself; update the game";

    errno = 0;
    std::optional<std::vector<uint8_t>> bytes = file_read_all(record, kRecordLimit);
    if (!bytes && errno != EFBIG) return formatted("cannot read the launch record %s", record.c_str());
    if (!bytes || bytes->empty())
        return formatted("the launch record %s is empty or too large", record.c_str());
    std::string text(bytes->begin(), bytes->end()); // ends in a NUL for the parse slot

    char error[512] = {};
    if (np->parse_launch_record(np->user_data, text.c_str(), error, sizeof error) != 0) {
        error[sizeof error - 1] = 0;
        return *error ? formatted("%s", error) : std::string("the game refused the launch record");
    }
    memset(match, 0, sizeof match);
    int32_t settled = 0;
    int answer = np->take_match(np->user_data, match);
    memcpy(&settled, match, sizeof settled);
    if (answer == 0 || settled == 0) {
        const char* why = np->last_error ? np->last_error(np->user_data) : nullptr;
        bool told = why && *why;
        return formatted("the game could not settle the match%s%s", told ? ": " : "", told ? why : "");
    }
    const ZorvatLauncherCModProvider* mods = game->mod_provider;
    if (mods && mods->commit_netplay && !mods->commit_netplay(mods->user, content_path ? content_path : ""))
        return "the game's mods could not be cleared for the match";
    return {};
}

} // namespace

int netplay_handoff(ZorvatLauncherCSettings* settings, const ZorvatLauncherCGameInfo* game,
                    const char* content_path, char* out, size_t out_size, int* result) {
    const char* named = getenv(kVariable);
    if (!named || !*named) return 0;
    std::string record(named, strnlen(named, kPathLimit));
    setenv(kVariable, "", 1); // before anything can fail, so no later run sees it again
    if (result) *result = 1;

    uint8_t match[kMatchSize] = {};
    std::string reason = settle(game, record, content_path, match);
    if (!reason.empty()) {
        if (reason.size() > kReasonLimit) reason.resize(kReasonLimit);
        fprintf(stderr, "netplay handoff: %s\n", reason.c_str());
        write_status(record, &reason);
        return 1;
    }

    const ZorvatLauncherCNetplayCallbacks* np = game->netplay;
    if (np->match_taken) np->match_taken(np->user_data);
    if (settings) memcpy(settings->netplay_match, match, sizeof match);
    if (out && out_size) snprintf(out, out_size, "%s", content_path ? content_path : "");
    uint32_t session;
    int32_t seat;
    memcpy(&session, match + kSessionOffset, sizeof session);
    memcpy(&seat, match + 4, sizeof seat);
    fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record.c_str(), session, seat);
    write_status(record, nullptr);
    if (result) *result = 0;
    return 1;
}

const char* launcher_model_relay_error_text(const char* code, int flag) {
    if (!code || !*code) return nullptr;
    if (strcmp(code, "ice_not_connected") == 0)
        return "Couldn't start: not every player has a connection to the host yet. Wait for each seat to "
               "show "
               "connected, remove anyone stuck, and press Play again. Spectators can't join a match carried "
               "by the "
               "host.";
    if (strcmp(code, "host_relay_unproven") == 0)
        return "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for every seat "
               "to show "
               "connected, then press Play again.";
    if (strcmp(code, "host_relay_spectators") == 0)
        return "A match carried by the host can't include spectators. Remove them and press Play again.";
    if (strcmp(code, "relay_unavailable") == 0)
        return flag ? "Couldn't start through the host. A guest has no connection to you yet. Wait for each "
                      "seat to "
                      "show connected and remove any spectators."
                    : "Couldn't start through the host. A guest can't reach your port, or no public endpoint "
                      "was "
                      "found. Check port forwarding/UPnP and remove any spectators.";
    return nullptr;
}
