// modtool [--game ID] [--crc HEX] ROOT CMD ARGS [-- CMD ARGS ...]
// Opens the mod catalog in ROOT, runs the commands in one process and prints tab-separated lines. At the
// first failure it prints "error: " and the reason, and exits 1. A tool for tests; never installed.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/mods/package_json.h"

namespace {

using namespace NESZorvat;
using Arguments = std::vector<std::string>;

// The reason for the latest failure. Commands do not print it themselves; main does, once, before
// it exits.
std::string error_text;

// Returns false in every case, so a command can store its reason and give up in one statement:
// return fail("...").
bool fail(std::string message) {
    error_text = std::move(message);
    return false;
}

// Reads the manifest straight into a local Package, without going through the catalog. Main has
// still opened ROOT by then, so a valid ROOT is needed here too.
bool print_manifest(const Arguments& arguments) {
    if (arguments.size() != 1) return fail("manifest FILE");
    Package package;
    std::string error;
    if (!read_manifest(arguments[0], package, &error)) return fail(error);
    std::printf("%s\n", test::package_json(package).c_str());
    return true;
}

bool print_catalog(const Arguments& arguments) {
    if (!arguments.empty()) return fail("catalog takes no arguments");
    Runtime& runtime = state();
    for (const auto& [id, versions] : runtime.catalog) {
        // The version in use, as a pointer to compare with the catalog's own entries below.
        const Package* in_use = selected_package(runtime, id);
        // The loop must bind by reference: the version in use is recognised by its address, and a
        // copy would have another one, so no version would be marked "in-use".
        for (const auto& [version, package] : versions)
            std::printf("package\t%s\t%s\t%s\n", id.c_str(), version.c_str(),
                        &package == in_use ? "in-use" : "-");
    }
    // Goes through the selection, not the catalog, so it lists the features and values that have
    // an entry there.
    for (const auto& [package_id, package] : runtime.selection) {
        for (const auto& [feature_id, feature] : package.features) {
            std::printf("feature\t%s\t%s\t%s\t%s\n", package_id.c_str(), feature_id.c_str(),
                        feature.enabled ? "on" : "off", feature.is_explicit ? "explicit" : "default");
            for (const auto& [option_id, value] : feature.values)
                std::printf("value\t%s\t%s\t%s\t%s\n", package_id.c_str(), feature_id.c_str(),
                            option_id.c_str(), value.c_str());
        }
    }
    return true;
}

bool print_validation(const Arguments& arguments) {
    if (!arguments.empty()) return fail("validate takes no arguments");
    // Worked out anew, because earlier commands in the same run may have changed the selection
    // since the last validation.
    refresh_validation();
    const Validation& validation = state().validation;
    // An invalid selection is a result, not a failure: it prints "ok" with 0 and its diagnostics,
    // and the run goes on.
    std::printf("ok\t%d\n", validation.ok ? 1 : 0);
    for (const Diagnostic& d : validation.diagnostics)
        std::printf("diagnostic\t%s\t%s\t%s\t%s\t%s\t%s\n", d.package_id.c_str(), d.feature_id.c_str(),
                    d.related_package_id.c_str(), d.related_feature_id.c_str(), d.code.c_str(),
                    d.message.c_str());
    for (const ResolvedPlugin& p : validation.plugins)
        std::printf("plugin\t%s\t%s\t%s\n", p.plugin_id.c_str(), p.package_id.c_str(), p.feature_id.c_str());
    return true;
}

bool write_state(const Arguments& arguments) {
    if (!arguments.empty()) return fail("write-state takes no arguments");
    // The reason is taken from last_error in the runtime, as this call has no error parameter.
    if (!write_state_file(state())) return fail(state().last_error);
    std::printf("written\n");
    return true;
}

bool install(const Arguments& arguments) {
    // A second word is accepted only if it is "replace". That is why the install below can take
    // the mere count of 2 as its replace flag.
    if (arguments.empty() || arguments.size() > 2 || (arguments.size() == 2 && arguments[1] != "replace"))
        return fail("install ARCHIVE [replace]");
    std::string id, version, error;
    if (!install_archive(state(), arguments[0], &id, &version, &error, arguments.size() == 2))
        return fail(error);
    // Changes on disk count after a scan, so without it the next commands in this run would still
    // work with the old catalog.
    if (!scan(state(), &error)) return fail(error);
    std::printf("installed\t%s\t%s\n", id.c_str(), version.c_str());
    return true;
}

bool print_resources(const Arguments& arguments) {
    if (arguments.size() != 2) return fail("resources PACKAGE FEATURE");
    // A count of 0 prints no lines and still succeeds.
    const int count = provider_feature_resource_count(nullptr, arguments[0].c_str(), arguments[1].c_str());
    for (int index = 0; index < count; ++index) {
        // Not initialised here: the call below fills it, and it is printed only after that call
        // succeeded.
        ZorvatLauncherCModResource row;
        if (!provider_feature_resource_get(nullptr, arguments[0].c_str(), arguments[1].c_str(), index, &row))
            return fail("no row");
        std::printf("resource\t%s\t%d\t%s\n", row.id, row.verified, row.status);
    }
    return true;
}

bool set_path(const Arguments& arguments) {
    if (arguments.size() != 4) return fail("set-path PACKAGE FEATURE RESOURCE PATH");
    // Changes the path through the provider function, so the launcher's route is tested and not a
    // direct write to the selection.
    if (!provider_feature_resource_set_path(nullptr, arguments[0].c_str(), arguments[1].c_str(),
                                            arguments[2].c_str(), arguments[3].c_str()))
        return fail(state().last_error);
    std::printf("set\n");
    return true;
}

bool print_missing(const Arguments& arguments) {
    if (arguments.size() != 1) return fail("missing PACKAGE");
    char list[1024];
    // Missing files are output, not a failure: the count and the list are printed and the command
    // succeeds.
    const int count = nes_mod_runtime_missing_files_c(arguments[0].c_str(), list, sizeof list);
    std::printf("missing\t%d\t%s\n", count, list);
    return true;
}

bool commit(const Arguments& arguments, bool local) {
    if (arguments.size() > 1) return fail("commit [IMAGE]");
    // Without IMAGE the runtime gets a null pointer, not an empty path.
    const char* image = arguments.empty() ? nullptr : arguments[0].c_str();
    // Both functions take just the image, so one call serves "commit" (local) and "commit-online"
    // (netplay). They report failure in the same place.
    if (!(local ? nes_mod_runtime_commit_c : nes_mod_runtime_commit_netplay_c)(image))
        return fail(nes_mod_runtime_last_error_c());
    std::printf("committed\t%s", state().committed_set_text.c_str());
    return true;
}

bool activate(const Arguments& arguments) {
    if (!arguments.empty()) return fail("activate takes no arguments");
    // Lists the plugins of the committed validation, not of the current selection, so a feature
    // switched on after the commit does not appear. The lines are printed before the plugins are
    // activated.
    for (const ResolvedPlugin& plugin : state().committed_validation.plugins)
        std::printf("activate\t%s\n", plugin.plugin_id.c_str());
    nes_mod_runtime_activate_plugins_c();
    return true;
}

// The provider table's rows, as the launcher would list them.
bool print_rows(const Arguments& arguments) {
    // Uses the table's own functions instead of state(), so its lines can be held against those of
    // "catalog", which reads the runtime directly.
    if (!arguments.empty()) return fail("rows takes no arguments");
    const ZorvatLauncherCModProvider& table = provider;
    for (int i = 0; i < table.package_count(nullptr); ++i) {
        // Zeroed for each index, because the answer of package_get is not looked at and a row of
        // the previous round must not show through. The feature rows below work the same way.
        ZorvatLauncherCModPackage row{};
        table.package_get(nullptr, i, &row);
        std::printf("package\t%s\t%s\t%s\t%d\n", row.package_id, row.version, row.status, row.enabled);
    }
    for (int i = 0; i < table.feature_count(nullptr); ++i) {
        ZorvatLauncherCModFeature row{};
        table.feature_get(nullptr, i, &row);
        std::printf("feature\t%s\t%s\t%s\t%d\n", row.package_id, row.feature_id, row.status, row.enabled);
    }
    return true;
}

// --- Online play

bool read_whole(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file(path, bytes, &error)) return fail(error);
    // Copies by range, not as a C string, so archives with zero bytes arrive whole.
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool print_set_text(const Arguments& arguments) {
    if (!arguments.empty()) return fail("set-text takes no arguments");
    // One more than the length, since the call also writes a terminator. For "(none)\n" the answer
    // is 7, the string starts with 8 bytes, and pop_back takes it down to 7 again.
    std::string text(nes_mod_runtime_effective_set_c(nullptr, 0) + 1, '\0');
    nes_mod_runtime_effective_set_c(text.data(), static_cast<unsigned>(text.size()));
    text.pop_back();
    // No line end is added, as the set text ends with one of its own.
    std::printf("%s", text.c_str());
    return true;
}

// One command body for two identities: the one on offer for the current selection, and the one
// fixed by the last commit. They can differ when the selection changes in between.
bool print_identity(const Arguments& arguments, bool committed) {
    if (!arguments.empty()) return fail("identity takes no arguments");
    char identity[65];
    const size_t length = committed ? nes_mod_runtime_committed_identity_c(identity, sizeof identity)
                                    : nes_mod_runtime_offer_identity_c(identity, sizeof identity);
    // The length tells whether there is an identity: 64 when there is one, 0 for instance before a
    // commit.
    std::printf("identity\t%zu\t%s\n", length, identity);
    return true;
}

// "check FILE" and "adopt FILE": the code and the message; a code other than 0 counts as a failure.
bool check_or_adopt(const Arguments& arguments, bool adopt) {
    if (arguments.size() != 1) return fail(adopt ? "adopt FILE" : "check FILE");
    std::string text;
    if (!read_whole(arguments[0], text)) return false;
    char message[512];
    // Both calls receive a C string, so a zero byte in FILE would end the text there. The cast
    // brings the unsigned answer of the check to the int of the adoption.
    const int code =
        adopt ? nes_mod_runtime_adopt_set_c(text.c_str(), message, sizeof message)
              : static_cast<int>(nes_mod_runtime_check_set_c(text.c_str(), message, sizeof message));
    std::printf("%s\t%d\t%s\n", adopt ? "adopt" : "check", code, message);
    // The line above is printed either way. A missing mod thus gives "check", 1 and "missing mod:
    // zz", then "error: missing mod: zz" from main, and exit code 1.
    return code == 0 || fail(message);
}

bool print_set_rows(const Arguments& arguments, bool plan) {
    if (!arguments.empty()) return fail("rows take no arguments");
    // The 64 passed below is the size of this array and must change with it. Further rows would be
    // left out, as the calls answer how many they wrote.
    NesModSetRow rows[64];
    const int count =
        plan ? nes_mod_runtime_plan_rows_c(rows, 64) : nes_mod_runtime_installed_rows_c(rows, 64);
    for (int i = 0; i < count; ++i)
        std::printf("row\t%s\t%s\t%s\t%s\n", rows[i].id, rows[i].version, rows[i].name, rows[i].features);
    return true;
}

bool print_have(const Arguments& arguments) {
    if (arguments.empty() || arguments.size() > 2) return fail("have ID [VER]");
    char name[64];
    // Without VER a null version is passed, and an installed version of whatever number counts.
    // The answers 0 (other version) and -1 (no such package) are printed as results and do not
    // stop the run.
    const int have = nes_mod_runtime_have_package_c(
        arguments[0].c_str(), arguments.size() == 2 ? arguments[1].c_str() : nullptr, name, sizeof name);
    std::printf("have\t%d\t%s\n", have, name);
    return true;
}

bool export_package(const Arguments& arguments) {
    if (arguments.size() != 3) return fail("export ID VER OUT");
    void* archive = nullptr;
    unsigned length = 0;
    char digest[65], error[512];
    // On success the runtime hands over an allocated archive and its length, with the digest as
    // text beside it.
    if (!nes_mod_runtime_export_package_c(arguments[0].c_str(), arguments[1].c_str(), &archive, &length,
                                          digest, sizeof digest, error, sizeof error))
        return fail(error);
    FILE* out = std::fopen(arguments[2].c_str(), "wb");
    // False when the file did not open as well as after a short write, so one test further down
    // covers both.
    const bool written = out && std::fwrite(archive, 1, length, out) == length;
    // The close is tested too, because buffered bytes may reach the disk only then, and a full
    // disk can show up this late.
    if (out && std::fclose(out) != 0) return fail("cannot write " + arguments[2]);
    nes_mod_runtime_free_blob_c(archive);
    if (!written) return fail("cannot write " + arguments[2]);
    // Printed without a label, so the line can be passed as it is to install-blob as DIGEST.
    std::printf("%s\n", digest);
    return true;
}

bool install_blob(const Arguments& arguments) {
    if (arguments.size() != 2) return fail("install-blob FILE DIGEST");
    std::string bytes;
    if (!read_whole(arguments[0], bytes)) return false;
    char id[96], version[32], error[512];
    // No scan follows here, unlike in install: the guest in modset_peer also goes straight from
    // this call to check and adopt.
    if (!nes_mod_runtime_install_blob_c(bytes.data(), static_cast<unsigned>(bytes.size()),
                                        arguments[1].c_str(), id, sizeof id, version, sizeof version, error,
                                        sizeof error))
        return fail(error);
    std::printf("installed\t%s\t%s\n", id, version);
    return true;
}

// A provider slot that answers 1 or 0 with the error slot's text.
bool slot_result(int result) {
    // The error slot is read straight after the failed call, before another provider call can
    // replace its text.
    if (!result) return fail(provider.error(nullptr));
    std::printf("ok\n");
    return true;
}

// Main looks a command up by its exact name and passes the words after it. An entry returns true
// to go on, or false after fail has stored the reason. Functions with an extra flag are wrapped in
// lambdas that fix it, and the lambdas test the argument count before they index.
const std::map<std::string, std::function<bool(const Arguments&)>> kCommands = {
    {"rows", print_rows},
    {"feature-enable",
     [](const Arguments& a) {
         // Only "1" switches on; another word, "0" or "on" alike, switches off.
         return a.size() == 3
                    ? slot_result(provider.feature_enable(nullptr, a[0].c_str(), a[1].c_str(), a[2] == "1"))
                    : fail("feature-enable PKG FEATURE 0|1");
     }},
    {"set-option",
     [](const Arguments& a) {
         // The value is passed on as text. The runtime decides whether it suits the option: " +5 "
         // becomes 5 for an integer.
         return a.size() == 4 ? slot_result(provider.feature_set_option(nullptr, a[0].c_str(), a[1].c_str(),
                                                                        a[2].c_str(), a[3].c_str()))
                              : fail("set-option PKG FEATURE OPTION VALUE");
     }},
    {"select",
     [](const Arguments& a) {
         return a.size() == 2 ? slot_result(provider.select(nullptr, a[0].c_str(), a[1].c_str()))
                              : fail("select PKG VER");
     }},
    {"remove",
     [](const Arguments& a) {
         return a.size() == 2 ? slot_result(provider.remove(nullptr, a[0].c_str(), a[1].c_str()))
                              : fail("remove PKG VER");
     }},
    {"provider-install",
     [](const Arguments& a) {
         // Goes through the launcher's table, while "install" calls install_archive and scan
         // itself, so both routes can be tested.
         return a.size() == 1 ? slot_result(provider.install(nullptr, a[0].c_str()))
                              : fail("provider-install ARCHIVE");
     }},
    {"commit", [](const Arguments& arguments) { return commit(arguments, true); }},
    {"commit-online", [](const Arguments& arguments) { return commit(arguments, false); }},
    {"activate", activate},
    {"install", install},
    {"resources", print_resources},
    {"set-path", set_path},
    {"missing", print_missing},
    {"manifest", print_manifest},
    {"catalog", print_catalog},
    {"validate", print_validation},
    {"write-state", write_state},
    {"set-text", print_set_text},
    {"identity", [](const Arguments& a) { return print_identity(a, false); }},
    {"committed-identity", [](const Arguments& a) { return print_identity(a, true); }},
    {"check", [](const Arguments& a) { return check_or_adopt(a, false); }},
    {"adopt", [](const Arguments& a) { return check_or_adopt(a, true); }},
    {"end-temporary",
     [](const Arguments& a) {
         if (!a.empty()) return fail("end-temporary takes no arguments");
         // Brings back the player's own selection after an "adopt" earlier in the same run, so the
         // two belong in one command line, joined by "--".
         nes_mod_runtime_end_temporary_c();
         std::printf("ended\n");
         return true;
     }},
    {"plan-rows", [](const Arguments& a) { return print_set_rows(a, true); }},
    {"installed-rows", [](const Arguments& a) { return print_set_rows(a, false); }},
    {"have", print_have},
    {"export", export_package},
    {"install-blob", install_blob},
    {"lock",
     [](const Arguments& a) {
         if (a.size() != 2) return fail("lock PKG FEATURE");
         // The lock is held in state(). A later "adopt" in this run is refused if the host's set
         // lacks the locked feature while it is on.
         nes_mod_lock_feature(a[0].c_str(), a[1].c_str());
         std::printf("locked\n");
         return true;
     }},
};

// Goes to stderr with exit code 2, which keeps a wrong call apart from a failed command: that
// prints to stdout and exits with 1.
int usage() {
    std::fprintf(stderr, "usage: modtool [--game ID] [--crc HEX] ROOT CMD ARGS [-- CMD ARGS ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the catalog opens, as in the other test programs.
    test::register_fixture_plugins();
    std::string game = "lantern-of-moss-usa", crc = "00000000";
    int next = 1;
    // Takes options in pairs, so "--crc 1234 ROOT rows" moves next from 1 to 3. A lone "--game" at
    // the end has no value: the loop stops, and the count below leads to the usage text.
    for (; next + 1 < argc && argv[next][0] == '-' && argv[next][1] == '-'; next += 2) {
        if (std::strcmp(argv[next], "--game") == 0) {
            game = argv[next + 1];
        } else if (std::strcmp(argv[next], "--crc") == 0) {
            crc = argv[next + 1];
        } else {
            return usage();
        }
    }
    // At least ROOT and one command word must be left.
    if (argc - next < 2) return usage();
    const char* root = argv[next++];

    // Starts with one empty command, and a "--" opens the next: "set-text -- identity" becomes two
    // commands of one word each. A "--" at the very end leaves an empty command, which fails as
    // unknown.
    std::vector<Arguments> commands(1);
    for (; next < argc; ++next) {
        if (std::strcmp(argv[next], "--") == 0) {
            commands.emplace_back();
        } else {
            commands.back().emplace_back(argv[next]);
        }
    }

    std::fflush(stdout);
    if (!nes_mod_runtime_initialize_c(root, game.c_str(), crc.c_str())) {
        std::printf("error: %s\n", nes_mod_runtime_last_error_c());
        return 1;
    }
    // The commands share state(), so a later one sees what an earlier one changed. The first
    // failure ends the run, and the rest are not carried out.
    for (const Arguments& command : commands) {
        // The empty test has to come first, because front() on an empty vector is undefined.
        const auto found = command.empty() ? kCommands.end() : kCommands.find(command.front());
        const bool done = found == kCommands.end()
                              ? fail("unknown command")
                              : found->second(Arguments(command.begin() + 1, command.end()));
        if (!done) {
            // Goes to stdout, so it follows the lines of the commands that succeeded before it.
            std::printf("error: %s\n", error_text.c_str());
            return 1;
        }
    }
    return 0;
}
