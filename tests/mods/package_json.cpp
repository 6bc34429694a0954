/*
 * Turns a parsed package into a single line of JSON without spaces. A small writer appends to one
 * string and keeps one flag that decides whether a comma is due, so its methods can be chained and
 * nested freely. package_json drives it from top to bottom, and lists of records hand the same
 * writer to a callback for each element. The order of the calls is the order of the keys in the
 * output, so moving a call changes the text. The writer does not check that brackets match; each
 * open needs its close.
 */
#include "tests/mods/package_json.h"

#include <cstdio>

namespace test {

namespace {

using namespace NESZorvat;

class Json {
public:
    Json& text(std::string_view value) {
        out_ += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Six characters for the escape and a terminating null fit in 8. The cast, here
                // and in the test above, keeps a byte such as 0xC3 from turning negative where
                // char is signed and being taken for a control character.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out_ += escape;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
        return *this;
    }
    Json& key(std::string_view name) {
        separate();
        text(name);
        out_ += ':';
        // The value that follows the colon must not get a comma. Writing it clears the flag, so
        // the next key does: key, "p", key gives "id":"p","version":.
        fresh_ = true;
        return *this;
    }
    // The overloads need exact argument types. A plain const char* would pick the bool version,
    // because pointer to bool is a built-in conversion, and would print true; a plain int fits
    // bool and int64_t equally well and does not compile. Callers therefore wrap such values in
    // string_view or int64_t.
    Json& field(std::string_view name, std::string_view value) { return key(name).value_text(value); }
    Json& field(std::string_view name, bool value) { return key(name).raw(value ? "true" : "false"); }
    Json& field(std::string_view name, int64_t value) { return key(name).raw(std::to_string(value)); }
    Json& field(std::string_view name, const std::vector<std::string>& values) {
        key(name).open('[');
        for (const std::string& value : values)
            value_text(value);
        return close(']');
    }
    // Puts the braces around each record itself, so `write` adds just the fields. An empty vector
    // gives "name":[].
    template <class Record, class Write>
    Json& list(std::string_view name, const std::vector<Record>& records, Write write) {
        key(name).open('[');
        for (const Record& record : records) {
            open('{');
            write(*this, record);
            close('}');
        }
        return close(']');
    }
    // The comma before a second element comes from here, as in [{...},{...}]; the flag is then set
    // so the first item inside the bracket has none.
    Json& open(char bracket) {
        separate();
        out_ += bracket;
        fresh_ = true;
        return *this;
    }
    Json& close(char bracket) {
        out_ += bracket;
        // Clearing the flag matters most after an empty list, where nothing inside has cleared it:
        // "choices":[] must still be followed by a comma before the next key.
        fresh_ = false;
        return *this;
    }
    // Moves the text out, so the writer is finished after this call.
    std::string take() { return std::move(out_); }

private:
    Json& value_text(std::string_view value) {
        separate();
        return text(value);
    }
    // For tokens that are JSON already, such as true or a number; nothing is quoted or escaped.
    Json& raw(std::string_view value) {
        separate();
        out_ += value;
        return *this;
    }
    void separate() {
        if (!fresh_) out_ += ',';
        fresh_ = false;
    }

    std::string out_;
    // True at the start, after an opening bracket and after a key's colon: the places where the
    // next item takes no comma.
    bool fresh_ = true;
};

// Any value other than choice or integer comes out as "boolean".
const char* type_name(OptionType type) {
    return type == kOptionChoice ? "choice" : type == kOptionInteger ? "integer" : "boolean";
}

} // namespace

std::string package_json(const Package& p) {
    Json json;
    json.open('{')
        .field("format_version", int64_t{p.format_version})
        .field("id", p.id)
        .field("version", p.version)
        .field("name", p.name)
        .field("author", p.author)
        .field("description", p.description)
        .field("license", p.license);
    json.list("targets", p.targets, [](Json& j, const Target& t) {
        j.field("game_id", t.game_id).field("rom_crc32", t.rom_crc32);
    });
    json.list("features", p.features, [](Json& j, const Feature& f) {
        j.field("id", f.id)
            .field("name", f.name)
            .field("description", f.description)
            .field("group", f.group)
            .field("exclusive_group", f.exclusive_group)
            .field("exclusive_groups", f.exclusive_groups)
            .field("requires", f.requirements)
            .field("migrate_from_option", f.migrate_from_option)
            .field("default_enabled", f.default_enabled)
            .field("experimental", f.experimental)
            .field("camera_controls", f.camera_controls);
        // `k`, `j` and `json` are all the same writer, so the inner list continues the feature's
        // object, and its closing bracket leaves the comma flag right for the next feature.
        j.list("plugins", f.plugins, [](Json& k, const PluginRef& r) {
            k.field("id", r.id).field("when_option", r.when_option).field("when_value", r.when_value);
        });
    });
    json.list("options", p.options, [](Json& j, const Option& o) {
        j.field("feature", o.feature)
            .field("id", o.id)
            .field("label", o.label)
            .field("description", o.description)
            .field("group", o.group)
            .field("type", std::string_view(type_name(o.type)))
            .field("default", o.default_value)
            .field("min", o.min)
            .field("max", o.max)
            .field("step", o.step);
        j.list("choices", o.choices,
               [](Json& k, const OptionChoice& c) { k.field("value", c.value).field("label", c.label); });
    });
    json.list("external_roms", p.external_roms, [](Json& j, const ExternalRom& r) {
        j.field("feature", r.feature)
            .field("id", r.id)
            .field("label", r.label)
            .field("description", r.description)
            .field("format", r.format)
            .field("identity", r.identity)
            .field("normalized_sha1", r.normalized_sha1)
            .field("size", r.size)
            .field("required", r.required)
            .field("shared", r.shared);
    });
    json.list("hd_packs", p.hd_packs, [](Json& j, const HdPack& h) {
        j.field("feature", h.feature)
            .field("directory", h.directory)
            .field("patch", h.patch)
            .field("patched_rom_crc32", h.patched_rom_crc32)
            .field("source", h.source)
            .field("resource_id", h.resource_id)
            .field("label", h.label)
            .field("description", h.description)
            .field("artwork_provider", h.artwork_provider)
            .field("require_patch", h.require_patch);
    });
    return json.close('}').take();
}

} // namespace test
