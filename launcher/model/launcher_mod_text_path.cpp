/*
 * Keeps one process-wide linked list of browse descriptors, keyed by provider address and three
 * ids and guarded by a single mutex. Registration checks its input before taking the lock, then
 * replaces, unlinks or appends an entry through the link that the search returns. Lookups copy the
 * descriptor out under the same lock, so callers hold no pointer into the list. Setting an
 * option's value does not touch the list: it goes straight to the provider's callbacks.
 */
#include "launcher/model/launcher_mod_text_path.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMaxEntries = 128;
constexpr size_t kIdBytes = 96;

struct Entry {
    const ZorvatLauncherCModProvider* provider;
    char package[kIdBytes];
    char feature[kIdBytes];
    char option[kIdBytes];
    ZorvatLauncherCModBrowseDescriptor descriptor;
    Entry* next;
};

// The registered descriptors. File-scope: the port reaches them through the flat C calls of
// launcher_mod_text_path.h, which take no launcher pointer, from any thread.
struct Registry {
    Entry* entries = nullptr;
    int count = 0;
    std::mutex lock;
};
Registry g_registry;

bool terminated(const char* text, size_t capacity) {
    return memchr(text, 0, capacity) != nullptr;
}

// Needs a non-null feature, so callers turn null into "" first. Ids may have at most 95 bytes,
// which leaves room for the terminator in the entry's arrays.
bool valid_keys(const ZorvatLauncherCModProvider* provider, const char* package, const char* feature,
                const char* option) {
    return provider && package && option && package[0] && option[0] && strlen(package) < kIdBytes &&
           strlen(option) < kIdBytes && strlen(feature) < kIdBytes;
}

bool valid_descriptor(const ZorvatLauncherCModBrowseDescriptor& d) {
    // The cast turns a negative count into a huge one (-1 becomes 4294967295), so one comparison
    // refuses both ends of the range.
    if (static_cast<uint32_t>(d.pattern_count) > 8 || !terminated(d.title, sizeof d.title)) return false;
    for (int i = 0; i < d.pattern_count; ++i)
        if (!terminated(d.patterns[i], sizeof d.patterns[i]) || !d.patterns[i][0]) return false;
    return true;
}

// Only what the count covers, so bytes after a terminator never travel.
void copy_descriptor(ZorvatLauncherCModBrowseDescriptor& out, const ZorvatLauncherCModBrowseDescriptor& in) {
    // The copies below have no bounds of their own and rely on valid_descriptor having found every
    // terminator.
    memset(&out, 0, sizeof out);
    strcpy(out.title, in.title);
    out.pattern_count = in.pattern_count;
    for (int i = 0; i < in.pattern_count; ++i)
        strcpy(out.patterns[i], in.patterns[i]);
}

// Returns the pointer that leads to the match, either the list head or the previous entry's next,
// so the caller can unlink without tracking a predecessor. The lock must be held by the caller.
Entry** find(const ZorvatLauncherCModProvider* provider, const char* package, const char* feature,
             const char* option) {
    for (Entry** link = &g_registry.entries; *link; link = &(*link)->next) {
        const Entry& e = **link;
        if (e.provider == provider && !strcmp(e.package, package) && !strcmp(e.feature, feature) &&
            !strcmp(e.option, option))
            return link;
    }
    return nullptr;
}

} // namespace

int zorvat_launcher_register_mod_text_path_v1(const ZorvatLauncherCModProvider* provider, const char* package,
                                              const char* feature, const char* option,
                                              const ZorvatLauncherCModBrowseDescriptor* descriptor) {
    if (!feature) feature = "";
    if (!valid_keys(provider, package, feature, option)) return 0;
    if (descriptor && !valid_descriptor(*descriptor)) return 0;
    std::lock_guard hold(g_registry.lock);
    if (Entry** link = find(provider, package, feature, option)) {
        if (descriptor) {
            copy_descriptor((*link)->descriptor, *descriptor);
        } else {
            Entry* gone = *link;
            *link = gone->next;
            free(gone);
            --g_registry.count;
        }
        return 1;
    }
    // Removing an entry that does not exist counts as success.
    if (!descriptor) return 1;
    // Only new entries meet this limit; replacing one still works when the list is full.
    if (g_registry.count >= kMaxEntries) return 0;
    // The zeroed block leaves next null, which ends the list once the entry is appended.
    auto* entry = static_cast<Entry*>(calloc(1, sizeof(Entry)));
    if (!entry) return 0;
    entry->provider = provider;
    strcpy(entry->package, package);
    strcpy(entry->feature, feature);
    strcpy(entry->option, option);
    copy_descriptor(entry->descriptor, *descriptor);
    Entry** tail = &g_registry.entries;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    ++g_registry.count;
    return 1;
}

int zorvat_launcher_get_mod_text_path_v1(const ZorvatLauncherCModProvider* provider, const char* package,
                                         const char* feature, const char* option,
                                         ZorvatLauncherCModBrowseDescriptor* out) {
    // Cleared before the checks, so a refused or failed lookup also leaves an empty descriptor.
    if (out) memset(out, 0, sizeof *out);
    if (!feature) feature = "";
    if (!valid_keys(provider, package, feature, option)) return 0;
    std::lock_guard hold(g_registry.lock);
    Entry** link = find(provider, package, feature, option);
    if (!link) return 0;
    if (out) *out = (*link)->descriptor;
    return 1;
}

void zorvat_launcher_unregister_mod_text_paths(const ZorvatLauncherCModProvider* provider) {
    std::lock_guard hold(g_registry.lock);
    for (Entry** link = &g_registry.entries; *link;) {
        if ((*link)->provider != provider) {
            link = &(*link)->next;
            continue;
        }
        // The link stays where it is after a removal, because it now leads to the following entry,
        // which must be tested too.
        Entry* gone = *link;
        *link = gone->next;
        free(gone);
        --g_registry.count;
    }
}

int launcher_mod_text_path_set(const ZorvatLauncherCModProvider* provider, const char* package,
                               const char* feature, const char* option, const char* value) {
    if (!provider || !package || !option || !value || strlen(value) >= 128) return 0;
    // A null or empty feature id selects the package option; a provider without the matching
    // callback refuses the value.
    if (feature && feature[0]) {
        if (!provider->feature_set_option) return 0;
        return provider->feature_set_option(provider->user, package, feature, option, value) != 0;
    }
    if (!provider->set_option) return 0;
    return provider->set_option(provider->user, package, option, value) != 0;
}
