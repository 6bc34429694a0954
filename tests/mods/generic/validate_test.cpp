// Validation: the findings in their order with their codes and words, claims, and the plug-ins it resolves.
#include <gtest/gtest.h>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::manifest;

// SHA-256 of "abc" (FIPS 180-4's first example).
constexpr std::string_view kAbcSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// "package/feature code: message", related sides after " <-> ".
std::vector<std::string> findings(const ValidationResult& result) {
    std::vector<std::string> lines;
    for (const ZmodDiagnostic& d : result.diagnostics) {
        std::string line = d.package_id + "/" + d.feature_id + " " + d.code + ": " + d.message;
        // Only a conflict names a second side, so other findings end after their message. A
        // conflict reads "b/one plugin:shared: ... <-> a/twice".
        if (!d.related_package_id.empty())
            line += " <-> " + d.related_package_id + "/" + d.related_feature_id;
        lines.push_back(line);
    }
    return lines;
}

// Renders the plug-ins as "plugin@package/feature", for example "present@p/f", in the order
// validate() left them, so a comparison checks that order as well as the contents.
std::vector<std::string> resolved(const ValidationResult& result) {
    std::vector<std::string> ids;
    for (const ZmodResolvedPlugin& plugin : result.plugins)
        ids.push_back(plugin.plugin_id + "@" + plugin.package_id + "/" + plugin.feature_id);
    return ids;
}

// Starts with a newline and its own table header, so the result can be appended to any other
// manifest text. The ids go in unescaped: a quote or backslash in one would change the TOML.
std::string plugin(std::string_view feature_id, std::string_view id) {
    return std::string("\n[[plugin]]\nfeature = \"").append(feature_id).append("\"\nid = \"").append(id) +
           "\"\n";
}

// `keys` is raw TOML placed last in the table, one "name = value" line per key. With empty `keys`
// the resource is a required file, as the "need-file" finding in the first test shows.
std::string resource(std::string_view feature_id, std::string_view id, std::string_view keys) {
    return std::string("\n[[resource]]\nfeature = \"")
        .append(feature_id)
        .append("\"\nid = \"")
        .append(id)
        .append("\"\nlabel = \"Resource\"\n")
        .append(keys);
}

// Goes into a feature's extra keys. A feature without it starts disabled, which is why "p/g" below
// counts as a requirement that is not enabled.
const std::string kOn = "default_enabled = true\n";

// Two functions with different addresses, so that two plug-ins of one exclusive group can also
// differ in their callback.
void no_op() {}
void other_no_op() {}

TEST(GenericValidation, FindingsInTheirOrder) {
    Catalog catalog;
    // One three-byte file serves four resources: "good" states its true size and digest, "hashed"
    // a wrong digest, "sized" a wrong size, and "folder-is-file" wants a folder where this is a
    // file.
    const std::string file = (catalog.root() / "abc.bin").string();
    test::write_text(file, "abc");
    // "sized" has both a wrong size and a wrong digest but yields just the size finding, so the
    // size must be compared first. "optional" is not required, yet it is reported because a path
    // was chosen for it and nothing is there.
    catalog.add(manifest(
        "p", "1",
        feature("f", kOn + "requires = \"absent/x, p/g, p/nothing, q/h\"\n") + feature("g") +
            resource("f", "need-file", "") + resource("f", "need-folder", "format = \"folder\"\n") +
            resource("f", "optional", "required = false\n") +
            resource("f", "sized", "size = 4\nsha256 = \"" + std::string(64, '0') + "\"\n") +
            resource("f", "hashed", "sha256 = \"" + std::string(64, '0') + "\"\n") +
            resource("f", "good", "size = 3\nsha256 = \"" + std::string(kAbcSha) + "\"\n") +
            resource("f", "folder-is-file", "format = \"directory\"\n") +
            resource("f", "file-is-folder", "required = false\n") +
            "\n[[option]]\nfeature = \"f\"\nid = \"level\"\nlabel = \"Level\"\ntype = \"integer\"\nmax = 10\n"
            "default = 2\n" +
            plugin("f", "missing.plugin") + plugin("f", "present")));
    catalog.add(manifest("q", "1", feature("h", kOn) + feature("elsewhere", kOn), "another-game"));
    // Registers one of the two plug-ins that "p/f" names. The other stays unknown and becomes the
    // "plugin:missing.plugin" finding.
    ASSERT_EQ(zmod_register_plugin(catalog.context(), "present", nullptr, no_op), 1);
    ZmodRuntime& runtime = catalog.runtime();
    // Creates the entry for "p/f" before validation without setting `enabled`. The feature is
    // still checked, so an entry nobody switched explicitly follows the manifest's default.
    ZmodFeatureSelection& chosen = runtime.selection["p"].features["f"];
    chosen.resources = {{"optional", file + ".missing"},
                        {"sized", file},
                        {"hashed", file},
                        {"good", file},
                        {"folder-is-file", file},
                        {"file-is-folder", catalog.root().string()}};
    chosen.values["level"] = "11"; // as "state.toml" may hold it

    const ValidationResult result = validate(runtime);
    EXPECT_FALSE(result.ok);
    // The order is part of the contract: package by package, then feature by feature as declared
    // ("h" before "elsewhere"), and within a feature the requirements, resources, options and
    // plug-ins, each group in manifest order.
    EXPECT_EQ(findings(result),
              (std::vector<std::string>{
                  "p/f requires:absent/x: Required feature is not enabled.",
                  "p/f requires:p/g: Required feature is not enabled.",
                  "p/f requires:p/nothing: Required feature is not enabled.",
                  "p/f resource:need-file: Required: select a file",
                  "p/f resource:need-folder: Required: select a folder",
                  "p/f resource:optional: File not found",
                  "p/f resource:sized: File size does not match",
                  "p/f resource:hashed: Resource SHA-256 does not match",
                  "p/f resource:folder-is-file: Folder not found",
                  "p/f resource:file-is-folder: File not found",
                  "p/f option:level: Level is outside its allowed range",
                  "p/f plugin:missing.plugin: The executable does not provide this trusted plugin.",
                  "q/h target:lantern-of-moss: This feature does not support the selected stock ROM.",
                  "q/elsewhere target:lantern-of-moss: This feature does not support the selected "
                  "stock ROM.",
              }));
    // "q/h" was met through its own target check, not the requirement: q is another game's.
    EXPECT_EQ(resolved(result), std::vector<std::string>{"present@p/f"});
    const ZmodResolvedPlugin& present = result.plugins.front();
    // A finding does not remove or correct what the plug-in gets: "11" is passed on although the
    // maximum is 10 and the default 2, and an unchosen resource appears as an empty path instead
    // of being absent. Callers therefore have to look at `result.ok` before they use the plug-ins.
    EXPECT_EQ(present.options, (std::map<std::string, std::string>{{"level", "11"}}));
    EXPECT_EQ(present.resources.at("good"), file);
    EXPECT_EQ(present.resources.at("need-file"), "");
    EXPECT_EQ(present.directory, runtime.catalog.at("p").at("1").directory);

    // The selection now holds every visited feature, at its default where nothing was chosen.
    EXPECT_EQ(runtime.selection.at("p").version, "1");
    // `at` throws for a missing key, so these lines also prove that validate() created the
    // entries. "q/h" is enabled by its default alone and must not be marked as the player's own
    // choice.
    EXPECT_FALSE(runtime.selection.at("p").features.at("g").enabled);
    EXPECT_TRUE(runtime.selection.at("q").features.at("h").enabled);
    EXPECT_FALSE(runtime.selection.at("q").features.at("h").enabled_explicit);
}

// "a" and "b" require each other, which is accepted because a requirement asks whether the other
// feature is enabled, not which comes first. "quiet/off" is disabled, so neither its absent
// requirement nor its unregistered plug-in is reported.
TEST(GenericValidation, RequirementsMetAndDefaultsQuiet) {
    Catalog catalog;
    catalog.add(manifest(
        "p", "1", feature("a", kOn + "requires = \"p/b\"\n") + feature("b", kOn + "requires = \"p/a\"\n")));
    catalog.add(
        manifest("quiet", "1", feature("off", "requires = \"nobody/x\"\n") + plugin("off", "unregistered")));
    const ValidationResult result = validate(catalog.runtime());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(findings(result).empty());
}

// Three conflicts give six findings, since each is reported once from either side. "a/twice"
// collides with itself, which makes its two lines equal. "b/one" then meets the first claimant of
// "shared", once. "zzz-group-a" and "also-group-a" are different plug-ins and collide through
// group "a" alone.
TEST(GenericValidation, ClaimsConflictOnBothSides) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    catalog.add(
        manifest("a", "1", feature("twice", kOn) + plugin("twice", "shared") + plugin("twice", "shared")));
    catalog.add(manifest("b", "1",
                         feature("one", kOn) + plugin("one", "shared") + feature("two", kOn) +
                             plugin("two", "group-b") + plugin("two", "zzz-group-a") +
                             plugin("two", "plain")));
    catalog.add(manifest("c", "1", feature("rival", kOn) + plugin("rival", "also-group-a")));
    ASSERT_EQ(zmod_register_plugin(context, "shared", nullptr, no_op), 1);
    ASSERT_EQ(zmod_register_plugin(context, "group-b", "b", no_op), 1);
    ASSERT_EQ(zmod_register_plugin(context, "zzz-group-a", "a", no_op), 1);
    ASSERT_EQ(zmod_register_plugin(context, "also-group-a", "a", other_no_op), 1);
    ASSERT_EQ(zmod_register_plugin(context, "plain", nullptr, no_op), 1);
    const std::string claim = "Two enabled features claim the same plugin or exclusive resource.";
    const ValidationResult result = validate(catalog.runtime());
    EXPECT_EQ(findings(result), (std::vector<std::string>{
                                    "a/twice plugin:shared: " + claim + " <-> a/twice",
                                    "a/twice plugin:shared: " + claim + " <-> a/twice",
                                    "b/one plugin:shared: " + claim + " <-> a/twice",
                                    "a/twice plugin:shared: " + claim + " <-> b/one",
                                    "c/rival exclusive:a: " + claim + " <-> b/two",
                                    "b/two exclusive:a: " + claim + " <-> c/rival",
                                }));
    // The first claimant keeps a contested claim: "shared" stays with "a/twice" and group "a" with
    // "b/two". The order follows the claims, not the plug-in ids: group "a", group "b", then the
    // ungrouped "plain" and "shared".
    EXPECT_EQ(resolved(result), (std::vector<std::string>{"zzz-group-a@b/two", "group-b@b/two", "plain@b/two",
                                                          "shared@a/twice"}));
}

// The game matches here and only the ROM digest differs, which is enough to refuse the feature.
// Its requirement, its resource and its plug-in would each fail as well, but after a target
// mismatch none of them is looked at.
TEST(GenericValidation, TargetMismatchStopsTheFeature) {
    Catalog catalog;
    catalog.add(manifest("p", "1",
                         feature("f", kOn + "requires = \"x/y\"\n") + resource("f", "r", "") +
                             plugin("f", "unregistered"),
                         test::generic::kGame, std::string(64, 'f')));
    EXPECT_EQ(findings(validate(catalog.runtime())),
              std::vector<std::string>{
                  "p/f target:lantern-of-moss: This feature does not support the selected stock ROM."});
}

TEST(GenericValidation, RegisteringLaterResolvesAtTheNextValidation) {
    Catalog catalog;
    catalog.add(manifest("p", "1", feature("f", kOn) + plugin("f", "late")));
    // The single finding is the unregistered plug-in. It must not be remembered: the next
    // validation has to ask the registry again.
    EXPECT_EQ(validate(catalog.runtime()).diagnostics.size(), 1u);
    ASSERT_EQ(zmod_register_plugin(catalog.context(), "late", nullptr, no_op), 1);
    const ValidationResult result = validate(catalog.runtime());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(resolved(result), std::vector<std::string>{"late@p/f"});
}

TEST(GenericValidation, AnEditWhoseValidationFailsKeepsThePreviousResult) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    catalog.add(
        manifest("p", "1", feature("f", kOn) + resource("f", "r", "required = false\n") + feature("g")));
    // The bytes 0xFF and 0xFE never occur in UTF-8. Writing them straight into the selection makes
    // the validation itself fail, instead of ending in an ordinary finding.
    catalog.runtime().selection["p"].features["f"].resources["r"] = "/tmp/\xff\xfe";
    // A marker in the stored result. If the failed validation replaced or cleared that result, the
    // marker would be gone.
    catalog.runtime().current_result.diagnostics.push_back({.code = "earlier"});
    EXPECT_EQ(zmod_enable(context, "p", "g", 1), 0);
    EXPECT_STREQ(zmod_error(context), "Mod path is not valid UTF-8");
    // Checked with ASSERT because the next line indexes the first diagnostic.
    ASSERT_EQ(zmod_diagnostic_count(context), 1u);
    EXPECT_EQ(catalog.runtime().current_result.diagnostics[0].code, "earlier");
    EXPECT_TRUE(catalog.runtime().selection.at("p").features.at("g").enabled) << "the change itself stays";
}

} // namespace
