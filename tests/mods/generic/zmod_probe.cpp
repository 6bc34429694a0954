// Drives the generic mod runtime from the command line, for tests and for looking at a package by hand.
//   zmod_probe manifest FILE     what the reader made of a manifest, or "error: MESSAGE" (exit 1)
//   zmod_probe valid-id TEXT...  "TEXT 1" or "TEXT 0" per text
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mods/generic/runtime.h"

namespace {

using namespace ZorvatMod;

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

int print_manifest(const char* path) {
    Package package;
    std::string error;
    if (!read_manifest(path, package, &error)) {
        std::printf("error: %s\n", error.c_str());
        return 1;
    }
    std::printf("ok id=%s version=%s name=%s targets=%d features=%d options=%d resources=%d\n",
                package.id.c_str(), package.version.c_str(), package.name.c_str(),
                int(package.targets.size()), int(package.features.size()), int(package.options.size()),
                int(package.resources.size()));
    for (const Feature& feature : package.features)
        std::printf("feature %s group=%s default=%d channel=%s plugins=%s requires=%s\n", feature.id.c_str(),
                    feature.group.c_str(), feature.default_enabled, feature.channel.c_str(),
                    joined(feature.plugins).c_str(), joined(feature.requirements).c_str());
    for (const Option& option : package.options)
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "manifest") == 0) return print_manifest(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "valid-id") == 0) {
        for (int i = 2; i < argc; ++i)
            std::printf("%s %d\n", argv[i], valid_id(argv[i]));
        return 0;
    }
    std::fprintf(stderr, "usage: zmod_probe manifest FILE | valid-id TEXT...\n");
    return 2;
}
