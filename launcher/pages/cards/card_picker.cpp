/*
 * Gets one file path from the user for a card or save. choose fills a dialog record (UTF-16
 * buffer, filters, flags), passes it to the caller's dialog function or else to the desktop
 * dialog, and reads the path back from the same buffer. If the desktop dialog cannot open, browse
 * starts the built-in picker, which answers through a callback after choose has returned an empty
 * result. Text is UTF-8 everywhere except in the buffer.
 */
#include "launcher/pages/cards/card_picker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"

namespace fs = std::filesystem;

namespace cardpicker {
namespace {

struct KindRow {
    const char* title;
    // Only the kind's own filter; choose adds the "All files" entry behind it.
    Filter first;
    const char* extension;
    bool save;
    uint32_t flags;
};

// The kind is the index, so the order of the rows is fixed: 2 is the export row. Any value outside
// 1 to 3 gives the first row.
const KindRow& row_of(int32_t kind) {
    static const KindRow rows[] = {
        {"Open Card", {"PS1 memory cards", "*.mcd;*.mcr;*.mc;*.srm"}, "mcd", false, kOpenFlags},
        {"Save Card As", {"PS1 memory cards", "*.mcd;*.mcr;*.mc;*.srm"}, "mcd", true, kSaveFlags},
        {"Export PS1 save", {"PS1 single saves", "*.mcs"}, "mcs", true, kSaveFlags},
        {"Import PS1 save", {"PS1 single saves", "*.mcs"}, "mcs", false, kOpenFlags},
    };
    return rows[kind >= 1 && kind <= 3 ? kind : 0];
}

// UTF-8 to UTF-16; false for bytes that are not UTF-8 (such a path cannot travel in the buffer).
bool to_utf16(const std::string& text, std::u16string* out) {
    // On a false return `out` may hold the part converted so far, so callers use it only on
    // success.
    out->clear();
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code;
        size_t n;
        // The lead byte gives the length and its own payload bits; a continuation byte in this
        // place is refused.
        if (c < 0x80) {
            code = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (d & 0x3F);
        }
        // The smallest code that needs n bytes. C0 AF decodes to 0x2F, which is below 0x80, and is
        // refused as overlong; surrogates and codes above 0x10FFFF are refused as well.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // Codes past 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which is split into
        // D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out->push_back(char16_t(0xD800 + (code >> 10)));
            out->push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out->push_back(char16_t(code));
        }
        i += n;
    }
    return true;
}

// Writes 1 to 4 bytes by the size of the code: 0xE9 becomes C3 A9. Surrogates are not checked
// here; buffer_text replaces them first.
void put_utf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(char(code));
    } else if (code < 0x800) {
        out->push_back(char(0xC0 | (code >> 6)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(char(0xE0 | (code >> 12)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (code >> 18)));
        out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    }
}

// The buffer's text up to its terminator; a lone surrogate becomes U+FFFD.
std::string buffer_text(const std::vector<char16_t>& buffer) {
    std::string out;
    // Also stops at the end of the buffer, so a missing terminator does no harm.
    for (size_t i = 0; i < buffer.size() && buffer[i]; ++i) {
        uint32_t code = buffer[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < buffer.size() && buffer[i + 1] >= 0xDC00 &&
            buffer[i + 1] <= 0xDFFF) {
            // The reverse of the split in to_utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low half is then skipped.
            code = 0x10000 + ((code - 0xD800) << 10) + (buffer[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        put_utf8(code, &out);
    }
    return out;
}

bool is_folder(const fs::path& path) {
    // With an error code the check does not throw: a path that is missing or cannot be examined
    // counts as no folder. is_file works the same way.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> split_patterns(const std::string& list) {
    std::vector<std::string> patterns;
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find(';', from);
        if (end == std::string::npos) end = list.size();
        // Empty pieces are dropped, so ";;" or a trailing ";" adds no pattern and an empty list
        // gives none.
        if (end > from) patterns.push_back(list.substr(from, end - from));
        from = end + 1;
    }
    return patterns;
}

// A typed name without an extension gets the dialog's default one, as the desktop dialog adds it.
std::string with_extension(const std::string& path, const std::string& extension) {
    if (extension.empty() || path.empty()) return path;
    // Only the last part of the path counts: "a.b/card" becomes "a.b/card.mcd", while "card.v2"
    // stays as typed.
    if (fs::path(path).has_extension()) return path;
    return path + "." + extension;
}

// The answer checked against the flags: an open dialog's file must exist, and every answer's folder.
bool answer_allowed(const std::string& path, uint32_t flags) {
    if ((flags & kFileMustExist) && !is_file(path)) return false;
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent path and passes without a folder check.
    if ((flags & kPathMustExist) && !parent.empty() && !is_folder(parent)) return false;
    return true;
}

// The browser's answer as the desktop dialog would give it.
void browse(Dialog& dialog, std::function<void(const char*)> browsed) {
    PickRequest request;
    request.kind = dialog.save ? PickSaveFile : PickOpenFile;
    request.title = dialog.title;
    if (!dialog.filters.empty()) {
        request.patterns = split_patterns(dialog.filters[0].patterns);
        request.filter_label = dialog.filters[0].label;
    }
    const std::string proposed = buffer_text(dialog.buffer);
    request.start_path = dialog.initial_folder;
    // An open dialog adds no extension, since its answer should name a file as it exists.
    const std::string extension = dialog.save ? dialog.default_extension : std::string();
    // The answer can come after choose has returned and its record is gone, so the extension and
    // the callback are kept by value. A null path, meaning no choice, is passed on as null.
    request.on_pick = [extension, browsed = std::move(browsed)](const char* path) {
        if (!browsed) return;
        if (!path) {
            browsed(nullptr);
            return;
        }
        const std::string chosen = with_extension(path, extension);
        browsed(chosen.c_str());
    };
    open_builtin_picker(nullptr, std::move(request));
    // The browser starts on an existing file only; a proposed new name is put in its name field.
    if (!proposed.empty()) snprintf(g_picker.selected, sizeof g_picker.selected, "%s", proposed.c_str());
}

// The desktop dialog for a filled record: 1 chosen, 0 cancelled or refused (the record's `error` says
// which), -1 it could not open.
int desktop_dialog(Dialog& dialog) {
    // Cleared first, so that a plain cancel does not report an earlier code.
    dialog.error = 0;
    if (!g_pick_dialogs.available || !g_pick_dialogs.available()) return -1;
    std::vector<std::string> patterns;
    const char* label = nullptr;
    if (!dialog.filters.empty()) {
        patterns = split_patterns(dialog.filters[0].patterns);
        label = dialog.filters[0].label.c_str();
    }
    // Holds pointers into `patterns`, which must not change until the dialog has returned.
    std::vector<const char*> list;
    for (const std::string& p : patterns)
        list.push_back(p.c_str());
    // Room for every path the buffer can hold: at most 3 UTF-8 bytes for each UTF-16 unit.
    std::string out(kBufferUnits * 3 + 1, '\0');
    auto ask = dialog.save ? g_pick_dialogs.pick_save_file : g_pick_dialogs.pick_file;
    if (!ask) return -1;
    // The dialog opens in the record's folder with the buffer's name proposed, as the desktop dialog would.
    const std::string proposed = fs::path(buffer_text(dialog.buffer)).filename().string();
    const int answer =
        ask(dialog.title.c_str(), dialog.initial_folder.empty() ? nullptr : dialog.initial_folder.c_str(),
            proposed.empty() ? nullptr : proposed.c_str(), list.empty() ? nullptr : list.data(),
            int(list.size()), label, out.data(), out.size());
    // A failure is noted in the shared flag and sends choose to the built-in browser.
    if (answer < 0) {
        g_native_picker_failed = true;
        return -1;
    }
    if (answer == 0) return 0;
    out.resize(strnlen(out.data(), out.size()));
    // Comes before the checks, so that they see the final name.
    if (dialog.save) out = with_extension(out, dialog.default_extension);
    if (!answer_allowed(out, dialog.flags)) {
        dialog.error = kErrorInvalidName;
        return 0;
    }
    std::u16string units;
    if (!to_utf16(out, &units)) {
        dialog.error = kErrorInvalidName;
        return 0;
    }
    // A path exactly as long as the buffer is refused too, because the terminator needs one unit.
    if (units.size() >= dialog.buffer.size()) {
        dialog.error = kErrorBufferTooSmall;
        return 0;
    }
    // Clearing everything first terminates the new path and leaves no tail of a longer proposed
    // one.
    std::fill(dialog.buffer.begin(), dialog.buffer.end(), u'\0');
    std::copy(units.begin(), units.end(), dialog.buffer.begin());
    return 1;
}

} // namespace

Result choose(const Request& request, const DialogFunction& dialog, const ErrorFunction& last_error,
              std::function<void(const char*)> browsed) {
    Dialog d;
    d.buffer.assign(kBufferUnits, u'\0');
    std::u16string start;
    // A start that is not UTF-8, or would leave no unit for the terminator, is simply not
    // proposed; the buffer stays empty.
    if (to_utf16(request.start, &start) && start.size() <= kBufferUnits - 1)
        std::copy(start.begin(), start.end(), d.buffer.begin());

    const fs::path start_path(request.start);
    if (!request.start.empty() && is_folder(start_path)) {
        d.initial_folder = request.start;
        // A folder is where the dialog begins, not a file name to propose, so it is removed from
        // the buffer again.
        std::fill(d.buffer.begin(), d.buffer.end(), u'\0');
    } else {
        d.initial_folder = start_path.parent_path().string();
    }

    const KindRow& row = row_of(request.kind);
    d.save = row.save;
    d.title = launcher_i18n_text(row.title);
    d.filters = {row.first, {"All files", "*.*"}};
    d.default_extension = row.extension;
    d.flags = row.flags;

    int answer = 0;
    // With a dialog function given there is no fallback to the browser: any result but 0 counts as
    // a chosen path.
    if (dialog) {
        answer = dialog(d);
    } else {
        answer = desktop_dialog(d);
        if (answer < 0) {
            // The empty result returned next looks like a cancel; the real answer goes to
            // `browsed`.
            browse(d, std::move(browsed));
            return {};
        }
    }
    Result result;
    if (answer != 0) {
        result.path = buffer_text(d.buffer);
        return result;
    }
    // A code of 0 means the user cancelled, and then path and error both stay empty.
    const uint32_t code = last_error ? last_error() : d.error;
    if (code != 0)
        result.error =
            "The Windows file dialog failed (code " + std::to_string(code) + "). No card was changed.";
    return result;
}

std::string export_proposal(const fs::path& card, const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "save";
    // The proposal lies beside the card: "A/B" from "/cards/a.mcd" becomes "/cards/A_B.mcs".
    return (card.parent_path() / (name + ".mcs")).string();
}

} // namespace cardpicker
