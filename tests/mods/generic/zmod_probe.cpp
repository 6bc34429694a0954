// Drives the generic mod runtime from the command line, for tests and for looking at a package by hand.
//   zmod_probe manifest FILE     what the reader made of a manifest, or "error: MESSAGE" (exit 1)
//   zmod_probe valid-id TEXT...  "TEXT 1" or "TEXT 0" per text
//   zmod_probe run ROOT GAME SHA CMD...
//       drives one context; each command prints "CMD -> RESULT", and " | " with the error after a refusal:
//       init, register:ID[:GROUP], install:ARCHIVE, enable:PKG/FEATURE/0|1, option:PKG/FEATURE/OPTION=VALUE,
//       resource:PKG/FEATURE/RES=PATH, commit:IMAGE, identity (64 hex digits), diagnostics (then one line
//       each)
//   zmod_probe apply [no-begin] [fail-write:N]... [fail-claim:N]... ITEM...
//       one zmod_apply against the in-memory FakeEngine of a plan bound for "lantern-of-moss", its ROM digest
//       and an identity of zeros; ITEM is REGION:ADDRESS:EXPECTED:REPLACEMENT (hex address and bytes) or
//       hook:ID. Prints the engine's calls, "apply -> RESULT" (with " | " and the error unless 1) and the
//       digest.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/mods/generic/fake_engine.h"
#include "util/text.h"

namespace {

using namespace ZorvatMod;

// An empty list gives an empty string, so a feature without plug-ins prints "plugins=" with
// nothing after it.
std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// The message of an unreadable manifest goes to standard output like the normal report, so a test
// reads one stream and tells the cases apart by "error:" or "ok" and by the exit code.
int print_manifest(const char* path) {
    ZmodPackage package;
    std::string error;
    if (!read_manifest(path, package, &error)) {
        std::printf("error: %s\n", error.c_str());
        return 1;
    }
    // The counts come first, then a line for each feature, option and resource in the package's
    // own order. The casts make the arguments match %d and %lld whatever integer types the fields
    // have.
    std::printf("ok id=%s version=%s name=%s targets=%d features=%d options=%d resources=%d\n",
                package.id.c_str(), package.version.c_str(), package.name.c_str(),
                int(package.targets.size()), int(package.features.size()), int(package.options.size()),
                int(package.resources.size()));
    for (const ZmodFeature& feature : package.features)
        std::printf("feature %s group=%s default=%d channel=%s plugins=%s requires=%s\n", feature.id.c_str(),
                    feature.group.c_str(), feature.default_enabled, feature.channel.c_str(),
                    joined(feature.plugins).c_str(), joined(feature.requirements).c_str());
    for (const ZmodOption& option : package.options)
        std::printf("option %s/%s kind=%u default=%s min=%lld max=%lld step=%lld choices=%d\n",
                    option.feature.c_str(), option.id.c_str(), option.kind, option.default_value.c_str(),
                    (long long)option.min, (long long)option.max, (long long)option.step,
                    int(option.choices.size()));
    for (const Resource& resource : package.resources)
        std::printf("resource %s/%s format=%s patterns=%s description=%s size=%lld required=%d\n",
                    resource.feature.c_str(), resource.id.c_str(), resource.format.c_str(),
                    resource.file_patterns.c_str(), resource.file_description.c_str(),
                    (long long)resource.size, resource.required);
    return 0;
}

// Stands in as the callback of every plug-in that "register" adds. The probe needs an address to
// register and no behaviour.
void probe_plugin() {}

// "A/B/C" and the rest after `separator`, cut into `count` parts at "/"; empty when the shape is wrong.
std::vector<std::string> parts(std::string_view text, size_t count) {
    std::vector<std::string> pieces;
    // Cuts off count - 1 pieces and leaves the remainder whole, so further slashes stay in the
    // last piece: "p/f/a/b" with a count of 3 gives "p", "f" and "a/b". `start` stays 0 because
    // the text is shortened from the front.
    for (size_t start = 0; pieces.size() + 1 < count;) {
        const size_t slash = text.find('/', start);
        // Too few slashes: "p/f" with a count of 3 lands here after "p". Pieces already found are
        // dropped, so callers need only test for an empty result.
        if (slash == std::string_view::npos) return {};
        pieces.emplace_back(text.substr(start, slash - start));
        text.remove_prefix(slash + 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

// Returns what the runtime call returned, 0 for an argument of the wrong shape, which never
// reaches the runtime, and -2 for an unknown verb.
int32_t run_command(ZmodContext* context, const char* root, const char* game, const char* sha,
                    const std::string& command) {
    // Only the first colon separates the verb, so "register:ID:GROUP" keeps "ID:GROUP" as its
    // argument and a path may contain colons.
    const size_t colon = command.find(':');
    const std::string verb = command.substr(0, colon);
    // Without the test a command that has no colon would get itself as its argument, because npos
    // + 1 wraps round to 0.
    const std::string argument = colon == std::string::npos ? "" : command.substr(colon + 1);
    if (verb == "init") return zmod_initialize(context, root, game, sha);
    if (verb == "install") return zmod_install(context, argument.c_str());
    if (verb == "commit") return zmod_commit(context, argument.c_str());
    if (verb == "register") {
        const size_t group = argument.find(':');
        if (group == std::string::npos)
            return zmod_register_plugin(context, argument.c_str(), nullptr, probe_plugin);
        // The temporary strings live until the end of the full expression, so their pointers hold
        // for the whole call.
        return zmod_register_plugin(context, argument.substr(0, group).c_str(),
                                    argument.substr(group + 1).c_str(), probe_plugin);
    }
    if (verb == "enable") {
        const auto p = parts(argument, 3);
        // Any last part other than "0" enables the feature.
        return p.empty() ? 0 : zmod_enable(context, p[0].c_str(), p[1].c_str(), p[2] != "0");
    }
    if (verb == "option" || verb == "resource") {
        // The first "=" ends the ids, and only the text before it is cut at slashes.
        // "resource:p/f/r=/a/b=c" therefore gives the ids "p", "f", "r" and the path "/a/b=c".
        const size_t equals = argument.find('=');
        const auto p = parts(argument.substr(0, equals), 3);
        // Has to come before the value is taken: without an "=", equals + 1 would wrap to 0 and
        // the whole argument would pass for the value.
        if (p.empty() || equals == std::string::npos) return 0;
        const std::string value = argument.substr(equals + 1);
        return verb == "option"
                   ? zmod_option_set(context, p[0].c_str(), p[1].c_str(), p[2].c_str(), value.c_str())
                   : zmod_resource_set(context, p[0].c_str(), p[1].c_str(), p[2].c_str(), value.c_str());
    }
    return -2;
}

// The commands share one context and run from left to right, so each sees what the earlier ones
// did. ROOT, GAME and SHA are used when "init" runs, not before, which lets a test try commands on
// a context that is not yet initialised.
int run(int argc, char** argv) {
    ZmodContext* context = zmod_create();
    for (int i = 5; i < argc; ++i) {
        const std::string command = argv[i];
        // "identity" and "diagnostics" print data rather than a result code, so they are handled
        // here and not in run_command().
        if (command == "identity") {
            uint8_t identity[32];
            zmod_identity(context, identity);
            std::printf("identity -> %s\n", text_hex(identity).c_str());
            continue;
        }
        if (command == "diagnostics") {
            const uint64_t count = zmod_diagnostic_count(context);
            std::printf("diagnostics -> %llu\n", (unsigned long long)count);
            for (uint64_t index = 0; index < count; ++index) {
                ZmodDiagnosticInfo d{};
                zmod_diagnostic_at(context, index, &d);
                std::printf("diagnostic %s/%s %s/%s %s | %s\n", d.package_id, d.feature_id,
                            d.related_package_id, d.related_feature_id, d.code, d.message);
            }
            continue;
        }
        const int32_t result = run_command(context, argv[2], argv[3], argv[4], command);
        if (result == -2) {
            std::fprintf(stderr, "unknown command %s\n", command.c_str());
            return 2;
        }
        // A refusal, result 0, is printed with the context's error and the run goes on. The exit
        // code does not show it, so tests have to read the output.
        std::printf("%s -> %d%s%s\n", command.c_str(), result, result ? "" : " | ",
                    result ? "" : zmod_error(context));
    }
    zmod_destroy(context);
    return 0;
}

// Takes two digits at a time: "0aff" becomes 0x0A, 0xFF. The loop bound leaves out a last digit
// without a partner, and std::stoul throws when a pair does not start with a hex digit.
std::vector<uint8_t> hex_bytes(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

int apply(int argc, char** argv) {
    test::generic::FakeEngine engine;
    // These containers own the text and bytes that the requests below only point to, so they must
    // outlive zmod_apply().
    std::vector<std::string> regions, hooks;
    std::vector<std::vector<uint8_t>> expected, replacement;
    std::vector<uint64_t> addresses;
    for (int i = 2; i < argc; ++i) {
        const std::string item = argv[i];
        if (item == "no-begin") {
            engine.refuse_begin = true;
        } else if (item.starts_with("fail-write:")) {
            engine.failing_writes.insert(std::stoul(item.substr(11)));
        } else if (item.starts_with("fail-claim:")) {
            engine.failing_claims.insert(std::stoul(item.substr(11)));
        } else if (item.starts_with("hook:")) {
            hooks.push_back(item.substr(5));
        } else {
            std::vector<std::string> fields;
            // Splits at every colon and keeps empty fields, so "a::b:" has four. At the last field
            // `colon` is npos, and substr() cuts the huge length down to what is left.
            for (size_t from = 0;;) {
                const size_t colon = item.find(':', from);
                fields.push_back(item.substr(from, colon - from));
                if (colon == std::string::npos) break;
                from = colon + 1;
            }
            if (fields.size() != 4) {
                std::fprintf(stderr, "bad patch %s\n", item.c_str());
                return 2;
            }
            regions.push_back(fields[0]);
            addresses.push_back(std::stoull(fields[1], nullptr, 16));
            expected.push_back(hex_bytes(fields[2]));
            replacement.push_back(hex_bytes(fields[3]));
        }
    }
    // Built in a second pass, because a push_back during parsing can move the strings and leave
    // earlier pointers dangling. The length is the shorter of the two byte lists: "aabb" against
    // "cc" gives 1, so neither buffer is read past its end.
    std::vector<ZmodPatchRequest> patches;
    for (size_t i = 0; i < regions.size(); ++i)
        patches.push_back({.region = regions[i].c_str(),
                           .address = addresses[i],
                           .expected = expected[i].data(),
                           .replacement = replacement[i].data(),
                           .length = std::min(expected[i].size(), replacement[i].size())});
    std::vector<const char*> hook_ids;
    for (const std::string& hook : hooks)
        hook_ids.push_back(hook.c_str());

    // The plan is bound first, since the transaction is then made from the game id the context
    // holds. `rom` is a named string because its pointer goes into the transaction, which is used
    // in a later statement.
    ZmodContext* context = zmod_create();
    const std::string rom(test::generic::kRom);
    zmod_bind_plan(context, std::string(test::generic::kGame).c_str(), rom.c_str(),
                   std::string(64, '0').c_str());
    const ZmodEngineTransaction transaction = engine.transaction(context->game_id.c_str(), rom.c_str());
    uint8_t digest[32] = {};
    const int32_t result = zmod_apply(context, patches.data(), patches.size(), hook_ids.data(),
                                      hook_ids.size(), &transaction, digest);
    // Printed whatever the result, so that the calls leading up to a failure can be seen too.
    for (const std::string& line : engine.log)
        std::printf("%s\n", line.c_str());
    std::printf("apply -> %d%s%s\n", result, result == 1 ? "" : " | ",
                result == 1 ? "" : zmod_error(context));
    // The digest counts only after a result of exactly 1; for other values the line above has
    // printed the error.
    if (result == 1) std::printf("digest %s\n", text_hex(digest).c_str());
    zmod_destroy(context);
    return 0;
}

} // namespace

// Each form is matched by its word and its argument count. "run" needs ROOT, GAME and SHA but no
// command, and "apply" works without items. Whatever fits no form gets the usage text and exit
// code 2.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "manifest") == 0) return print_manifest(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "valid-id") == 0) {
        for (int i = 2; i < argc; ++i)
            std::printf("%s %d\n", argv[i], valid_id(argv[i]));
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return run(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "apply") == 0) return apply(argc, argv);
    std::fprintf(stderr, "usage: zmod_probe manifest FILE | valid-id TEXT... | run ROOT GAME SHA CMD... | "
                         "apply [no-begin] [fail-write:N]... [fail-claim:N]... ITEM...\n");
    return 2;
}
