// The card manager's file dialogs: which file a request asks for, the dialog record it fills (the fields a
// desktop file dialog takes: title, filter pairs, default extension, flags, initial folder and a name buffer
// counted in UTF-16 units), and `choose`, which runs one dialog outside the ImGui frame. Here the desktop
// dialog is the launcher's own dialog window behind the file-choosing layer's `g_pick_dialogs`; when that
// cannot open, the built-in browser takes the request and answers later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cardpicker {

enum Kind : int32_t {
    OpenCard = 0, // any value other than the three below acts as this
    SaveCardAs = 1,
    ExportSave = 2, // one save as a single-save file
    ImportSave = 3,
};

struct Request {
    int32_t kind = OpenCard; // a Kind
    std::string start;       // a folder to open in, or a proposed file; empty: none
};

struct Result {
    std::string path;  // the chosen file; empty when none
    std::string error; // empty unless the dialog failed
};

// The flag bits a dialog record carries, with the values the desktop file dialogs give them.
constexpr uint32_t kOverwritePrompt = 0x2;
constexpr uint32_t kNoChangeDir = 0x8;
constexpr uint32_t kPathMustExist = 0x800;
constexpr uint32_t kFileMustExist = 0x1000;
constexpr uint32_t kExplorer = 0x80000;
constexpr uint32_t kOpenFlags = kExplorer | kFileMustExist | kPathMustExist | kNoChangeDir;   // 0x81808
constexpr uint32_t kSaveFlags = kExplorer | kPathMustExist | kNoChangeDir | kOverwritePrompt; // 0x8080A
static_assert(kOpenFlags == 0x81808 && kSaveFlags == 0x8080A);

// The name buffer's length in UTF-16 units; a start path takes at most one unit less (the terminator).
constexpr size_t kBufferUnits = 32768;

// Error codes the dialog function leaves for `last_error`: the answer does not fit the name buffer, or
// names no file where the flags ask for one.
constexpr uint32_t kErrorBufferTooSmall = 0x3003;
constexpr uint32_t kErrorInvalidName = 0x3002;

struct Filter {
    std::string label;    // "PS1 memory cards"
    std::string patterns; // "*.mcd;*.mcr;*.mc;*.srm"
};

// One dialog as `choose` fills it; the dialog function writes the chosen file into `buffer`.
struct Dialog {
    bool save = false; // the save-file dialog, else the open-file dialog
    std::string title;
    std::vector<Filter> filters;
    std::string default_extension; // without the dot
    uint32_t flags = 0;
    std::string initial_folder;   // empty: none
    std::vector<char16_t> buffer; // kBufferUnits units, NUL-terminated text
    uint32_t error = 0;           // why the desktop dialog answered 0: 0 when the player cancelled
};

// A nonzero answer means a file was chosen; after 0, `last_error` says why (0: the player cancelled).
using DialogFunction = std::function<int(Dialog& dialog)>;
using ErrorFunction = std::function<uint32_t()>;

// Runs one dialog: `dialog` (when given) in place of the desktop one, and `last_error` after a dialog that
// answered 0 (when not given, the desktop dialog's `error`). Without `dialog`, a desktop dialog that cannot
// open hands the request to the built-in browser, which later calls `browsed` with the chosen file (null:
// cancelled); the result is then empty.
Result choose(const Request& request, const DialogFunction& dialog = {}, const ErrorFunction& last_error = {},
              std::function<void(const char*)> browsed = {});

// The file an export proposes: the card's folder joined with the save's directory name and ".mcs". The
// name comes from the card's data, so "/", "\", ":" and bytes below 0x20 become "_", and ".", ".." or an
// empty name become "save"; the player still confirms the name in the dialog.
std::string export_proposal(const std::filesystem::path& card, const std::string& file);

} // namespace cardpicker
