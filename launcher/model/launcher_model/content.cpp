// Custom content, music packs and DLC. The importer works on the port's own threads and reports through
// `status`, which the UI thread polls once a frame; the model copies what it says and acts on a change of
// state only, so a review is fetched once however long the importer waits in it. DLC files go one by one
// through the port's callback on the background job (kind 7, prep_job.cpp).
#include "launcher/model/launcher_model/content.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"

namespace {

// Carries custom imports, review questions and DLC selections between the launcher model and the
// port's callbacks. An import call starts the port's work and marks the model as importing; the
// poll then moves the model on by comparing the reported state with the stored one. Entering state
// 4 fetches the questions into two parallel arrays, which submit hands back as answers and any
// other state change frees. Entering state 2 asks for the resulting image and selects it. DLC
// takes another road: the paths are checked here, then given to the background job together with a
// buffer size for its report.
constexpr int kMostReviewDetails = 256;
// The parts add up to 512 + 2 + 512 + 1 = 1027 bytes, so each line has some room to spare. The
// import multiplies this by the number of files to size the report.
constexpr size_t kDlcReportLine = 1056; // a 512-byte name, ": ", a 512-byte result and the line end
const char* const kDetailsUnloadable = "Some import details could not be loaded. Cancel and try again.";

const ZorvatLauncherCCustomContentImporter* importer(const LauncherModel* m) {
    return m ? m->content_importer : nullptr;
}

bool lists(const ZorvatLauncherCCustomContentImporter* c) {
    return c && c->entry_count && c->entry_get;
}

bool reviews(const ZorvatLauncherCCustomContentImporter* c) {
    return c && c->review_count && c->review_get && c->submit && c->cancel;
}

// Takes the array by reference so that N is its real size; a plain pointer would not compile. The
// last byte is overwritten even when the text is short, so a text that fills the array loses its
// final character and a shorter one is unchanged.
template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = 0;
}

// The importer's error text (cut to 255 characters), or the fallback.
void note_error(LauncherModel* m, const char* fallback) {
    const ZorvatLauncherCCustomContentImporter* c = m->content_importer;
    const char* said = c && c->error ? c->error(c->user_data) : nullptr;
    lm_copy(m->content_message, lm_empty(said) ? fallback : said);
}

// Replaces the whole status, so no detail text of the previous state stays behind. Progress is -1,
// below the 0 to 100 range, because a zero left by the memset would read as a real figure.
void set_status(LauncherModel* m, int32_t state, const char* title) {
    memset(&m->content_status, 0, sizeof m->content_status);
    m->content_status.state = state;
    m->content_status.progress = -1;
    lm_copy(m->content_status.title, title);
}

void terminate_detail(ZorvatLauncherCCustomContentDetail& d) {
    terminate(d.id);
    terminate(d.label);
    terminate(d.description);
    terminate(d.value);
    terminate(d.path);
    terminate(d.patterns);
    terminate(d.file_type);
}

// The questions of a review, fetched once on entering state 4; each needs an id of its own and a kind the
// view can draw, and a choice needs choices to offer.
void build_review(LauncherModel* m) {
    // The caller has checked with reviews() that these callbacks exist, and has already dropped
    // the previous review, so the pointers assigned below do not overwrite live arrays. Each early
    // return leaves content_review_ready at 0: submit then refuses, while cancel still works
    // because it looks at the state alone.
    const ZorvatLauncherCCustomContentImporter* c = m->content_importer;
    const int count = c->review_count(c->user_data);
    if (count > kMostReviewDetails) {
        lm_copy(m->content_message, "Too many import details to review. Cancel and try again.");
        return;
    }
    if (count < 0) {
        lm_copy(m->content_message, kDetailsUnloadable);
        return;
    }
    // An empty review still has one blank slot, so that submit always gets an array.
    const size_t slots = count ? static_cast<size_t>(count) : 1;
    m->content_review_details = static_cast<ZorvatLauncherCCustomContentDetail*>(
        calloc(slots, sizeof(ZorvatLauncherCCustomContentDetail)));
    m->content_review_answers = static_cast<ZorvatLauncherCCustomContentAnswer*>(
        calloc(slots, sizeof(ZorvatLauncherCCustomContentAnswer)));
    if (!m->content_review_details || !m->content_review_answers) {
        lm_content_drop_review(m);
        lm_copy(m->content_message, kDetailsUnloadable);
        return;
    }
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCCustomContentDetail& d = m->content_review_details[i];
        // The slot is zeroed memory that the importer fills in place. Its texts are terminated
        // before the checks below, because strcmp and the copies would otherwise run past an array
        // the importer had filled to the end.
        const bool fetched = c->review_get(c->user_data, i, &d) != 0;
        terminate_detail(d);
        bool valid = fetched && d.id[0] && d.kind >= 0 && d.kind <= 2 &&
                     (d.kind != 1 || (d.option_count > 0 && c->option_get));
        // Compares with the questions already accepted, since an answer is told apart by its id.
        // At the limit of 256 questions this makes 256 * 255 / 2 = 32640 comparisons, done once
        // per review.
        for (int j = 0; valid && j < i; ++j)
            if (!strcmp(m->content_review_details[j].id, d.id)) valid = false;
        if (!valid) {
            lm_content_drop_review(m);
            lm_copy(m->content_message, kDetailsUnloadable);
            return;
        }
        // Answers start out with the value and path the importer proposed, so a review submitted
        // untouched sends those back. Index i is the same question in both arrays.
        ZorvatLauncherCCustomContentAnswer& a = m->content_review_answers[i];
        lm_copy(a.id, d.id);
        lm_copy(a.value, d.value);
        lm_copy(a.path, d.path);
    }
    // Count and ready are set last, after the whole list has passed, so a half-built review is
    // never marked ready. With a count of 0 the review is ready as well and submits zero answers.
    m->content_review_count = count;
    m->content_review_ready = 1;
}

// The game image a completed import made becomes the chosen one, even when the disc was chosen before the
// game started: the import is the player's own choice of a new image.
void adopt_result(LauncherModel* m) {
    const ZorvatLauncherCCustomContentImporter* c = m->content_importer;
    char path[1024] = {};
    if (!c->result_path(c->user_data, path, sizeof path)) return;
    terminate(path);
    if (!path[0]) return;
    // The lock is lifted for this one call and then put back to its earlier value instead of a
    // fixed 1, so a model that was not locked does not become so.
    const uint8_t locked = m->disc_locked;
    m->disc_locked = 0;
    launcher_model_set_rom(m, path);
    m->disc_locked = locked;
}

void dlc_refused(LauncherModel* m, const char* text) {
    m->dlc_failed = 1;
    lm_copy(m->dlc_summary_shown, text);
}

} // namespace

// --- Custom content

bool launcher_model_custom_content_available(const LauncherModel* m) {
    return lists(importer(m));
}

bool launcher_model_custom_content_busy(const LauncherModel* m) {
    // State 1 is a running import and state 4 a review waiting for answers. The stored status is
    // used, so the answer is as old as the last poll or the last import, submit or cancel.
    return importer(m) && (m->content_status.state == 1 || m->content_status.state == 4);
}

bool launcher_model_custom_content_review_available(const LauncherModel* m) {
    return reviews(importer(m));
}

int launcher_model_custom_content_state(const LauncherModel* m) {
    return importer(m) ? m->content_status.state : 0;
}

bool launcher_model_custom_content_type_get(const LauncherModel* m, int index,
                                            ZorvatLauncherCCustomContentType* type) {
    if (!type) return false;
    // Clearing comes before the other checks, so a refusal for a missing importer or a negative
    // index still leaves the caller a blank record. The upper bound is the importer's to check:
    // its callback answers 0 for an index it does not have.
    memset(type, 0, sizeof *type);
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!c || !c->type_get || index < 0 || !c->type_get(c->user_data, index, type)) return false;
    terminate(type->id);
    terminate(type->label);
    terminate(type->description);
    terminate(type->patterns);
    terminate(type->file_type);
    return true;
}

bool launcher_model_custom_content_entry_get(const LauncherModel* m, int index,
                                             ZorvatLauncherCCustomContentEntry* entry) {
    if (!entry) return false;
    memset(entry, 0, sizeof *entry);
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!c || !c->entry_get || index < 0 || !c->entry_get(c->user_data, index, entry)) return false;
    terminate(entry->id);
    terminate(entry->label);
    terminate(entry->tag);
    terminate(entry->description);
    terminate(entry->path);
    terminate(entry->status);
    terminate(entry->warning);
    terminate(entry->warning_details);
    return true;
}

bool launcher_model_custom_content_option_get(const LauncherModel* m, const char* detail_id, int index,
                                              ZorvatLauncherCCustomContentOption* option) {
    if (!option) return false;
    memset(option, 0, sizeof *option);
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!c || !c->option_get || !detail_id || index < 0 ||
        !c->option_get(c->user_data, detail_id, index, option))
        return false;
    terminate(option->value);
    terminate(option->label);
    return true;
}

bool launcher_model_music_choice_get(const LauncherModel* m, int index, ZorvatLauncherCMusicChoice* choice) {
    if (!choice) return false;
    memset(choice, 0, sizeof *choice);
    const ZorvatLauncherCMusicProvider* p = m ? m->music : nullptr;
    if (!p || !p->get || index < 0 || !p->get(p->user_data, index, choice)) return false;
    terminate(choice->id);
    terminate(choice->label);
    return true;
}

// Frees both arrays together and resets the pointers, so calling it twice, or with no review
// built, does no harm. The count and ready flag go with them because submit relies on those to
// describe live arrays.
void lm_content_drop_review(LauncherModel* m) {
    if (!m) return;
    free(m->content_review_details);
    free(m->content_review_answers);
    m->content_review_details = nullptr;
    m->content_review_answers = nullptr;
    m->content_review_count = 0;
    m->content_review_ready = 0;
}

void launcher_model_custom_content_poll(LauncherModel* m) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!c || !c->status) return;
    ZorvatLauncherCCustomContentStatus s{};
    // Preset before the call, so an importer that leaves progress untouched reports -1 and not 0.
    s.progress = -1;
    // On failure the stored status stays as it was. The next successful poll is then compared with
    // the last good state, and a change that happened in between is still noticed.
    if (!c->status(c->user_data, &s)) {
        note_error(m, "Could not read import status.");
        return;
    }
    terminate(s.title);
    terminate(s.detail);
    s.progress = lm_clamp(s.progress, -1, 100);
    // A state the launcher does not know (negative ones too) is not copied: the view would draw nothing
    // sensible for it and the gate could not tell whether it is busy.
    if (s.state < 0 || s.state > 4) {
        note_error(m, "The importer returned an unknown status.");
        return;
    }
    // The old state has to be read before the copy, or the comparison below would find no change.
    // Title, detail and progress are refreshed on every poll, but the review and the result are
    // handled on a change alone: state 4 reported for a hundred frames fetches the questions once.
    const int32_t before = m->content_status.state;
    m->content_status = s;
    if (s.state == before) return;
    lm_content_drop_review(m);
    if (s.state == 4 && reviews(c))
        build_review(m);
    else if (s.state == 2 && c->result_path)
        adopt_result(m);
}

bool launcher_model_custom_content_import(LauncherModel* m, const char* type_id, const char* path,
                                          const char* name) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!lists(c)) return false;
    // The stored status may be a frame old, so it is refreshed before deciding whether an import
    // may start. The poll can itself build a review or adopt a finished image, which is why the
    // state is tested after it.
    launcher_model_custom_content_poll(m);
    if (m->content_status.state == 1) {
        lm_copy(m->content_message, "Wait for the current import to finish.");
        return false;
    }
    if (m->content_status.state == 4) {
        lm_copy(m->content_message, "Complete or cancel the content review first.");
        return false;
    }
    bool no_path = false;
    // Looks up whether the type works without a path. An unknown id, or an importer that cannot
    // list its types, leaves no_path false, so a path is then required.
    if (!lm_empty(type_id) && c->type_count && c->type_get) {
        const int count = c->type_count(c->user_data);
        ZorvatLauncherCCustomContentType type;
        for (int i = 0; i < count; ++i)
            if (launcher_model_custom_content_type_get(m, i, &type) && !strcmp(type.id, type_id)) {
                no_path = type.no_path != 0;
                break;
            }
    }
    if (!c->import || !c->status || lm_empty(type_id) || (lm_empty(path) && !no_path)) {
        lm_copy(m->content_message, "Choose a supported file or folder to import.");
        return false;
    }
    m->content_message[0] = 0;
    lm_content_drop_review(m);
    // Null path and name are passed as empty strings. The current image goes along as the fourth
    // argument.
    if (!c->import(c->user_data, type_id, path ? path : "", m->rom_path, name ? name : "")) {
        note_error(m, "The importer could not start.");
        return false;
    }
    // Marks the import as running without waiting for a poll. If the last import ended in state 2
    // and this one also reaches 2 before the next frame, the poll compares 2 with this 1, sees a
    // change and adopts the new image; with the old 2 still stored it would miss it.
    set_status(m, 1, "Importing custom content...");
    return true;
}

bool launcher_model_custom_content_review_submit(LauncherModel* m) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!reviews(c) || m->content_status.state != 4 || !m->content_review_ready) return false;
    // When the importer rejects the answers, the review and the state are kept, so the player can
    // correct them and submit again.
    if (!c->submit(c->user_data, m->content_review_answers, m->content_review_count)) {
        note_error(m, "Check the details below and try again.");
        return false;
    }
    m->content_message[0] = 0;
    lm_content_drop_review(m);
    // Moving from 4 to 1 here lets a further round of questions count as a change: when the
    // importer reports 4 again, the poll fetches the new review.
    set_status(m, 1, "Importing...");
    return true;
}

bool launcher_model_custom_content_review_cancel(LauncherModel* m) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    // Does not ask for content_review_ready, so a review whose questions failed to load can still
    // be cancelled.
    if (!reviews(c) || m->content_status.state != 4) return false;
    if (!c->cancel(c->user_data)) {
        note_error(m, "This import could not be cancelled. Please try again.");
        return false;
    }
    lm_content_drop_review(m);
    m->content_message[0] = 0;
    set_status(m, 0, "");
    return true;
}

bool launcher_model_custom_content_open_folder(LauncherModel* m, const char* entry_id) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!lists(c) || !c->open_folder) return false;
    if (!c->open_folder(c->user_data, entry_id ? entry_id : "")) {
        note_error(m, "The content folder could not be opened.");
        return false;
    }
    m->content_message[0] = 0;
    return true;
}

bool launcher_model_custom_content_remove(LauncherModel* m, const ZorvatLauncherCCustomContentEntry* entry) {
    const ZorvatLauncherCCustomContentImporter* c = importer(m);
    if (!lists(c) || !c->remove || !entry) return false;
    // Success leaves content_message as it was; a refusal puts the importer's reason, or the
    // fallback, there.
    if (!c->remove(c->user_data, entry)) {
        note_error(m, "Could not remove this pack.");
        return false;
    }
    return true;
}

// --- DLC

void lm_dlc_copy(LauncherModel* m, const ZorvatLauncherCGameInfo* g) {
    if (!m || !g) return;
    // The description carries these as untyped pointers, so each slot must hold just the type it
    // is cast to here: slot 0 the import function, slot 1 its context.
    m->dlc_import_cb = reinterpret_cast<ZorvatLauncherCDlcImport>(const_cast<void*>(g->dlc_import[0]));
    m->dlc_user = const_cast<void*>(g->dlc_import[1]);
    m->dlc_patterns = static_cast<const char* const*>(g->dlc_picker_pointer);
    m->dlc_pattern_count = m->dlc_patterns && g->dlc_picker_count > 0 ? g->dlc_picker_count : 0;
    m->dlc_file_type = static_cast<const char*>(g->dlc_picker_pointer_2);
    m->dlc_path = static_cast<const char*>(g->dlc_providers[0]);
    m->dlc_summary = static_cast<const char*>(g->dlc_providers[1]);
    // A pointer to the port's counter is kept, not its value. lm_dlc_reread reads through it again
    // later, so the counter must outlive the model's use of it.
    m->dlc_installed_count = static_cast<const size_t*>(g->dlc_providers[2]);
    lm_dlc_reread(m);
}

void lm_dlc_reread(LauncherModel* m) {
    if (!m) return;
    lm_copy(m->dlc_path_shown, m->dlc_path);
    lm_copy(m->dlc_summary_shown, m->dlc_summary);
    // Reads the current count through the port's pointer, or 0 without one. The failure flag and
    // the old report are cleared too, as they belong to the texts just replaced.
    m->dlc_installed = m->dlc_installed_count ? *m->dlc_installed_count : 0;
    m->dlc_failed = 0;
    free(m->dlc_report);
    m->dlc_report = nullptr;
}

void launcher_model_import_dlcs(LauncherModel* m, const char* const* paths, int count) {
    if (!m || !m->dlc_import_cb || m->prep_running || !paths || count <= 0) return;
    if (launcher_model_media_key_missing(m)) {
        dlc_refused(m, "Common key required in Settings");
        return;
    }
    const size_t files = static_cast<size_t>(count);
    // Keeps files * 1056 + 1, computed below for the report's size, from wrapping around to a
    // small number.
    if (files > (SIZE_MAX - 1) / kDlcReportLine) {
        dlc_refused(m, "Too many DLC files selected");
        return;
    }
    // Paths that cannot reach the port whole are reported, not passed on cut: a cut path names another file.
    const char** results = static_cast<const char**>(calloc(files, sizeof(const char*)));
    if (!results) {
        dlc_refused(m, "Not enough memory to import the selection");
        return;
    }
    for (size_t i = 0; i < files; ++i) {
        // The path must be shorter than the job's array, not equal to it, to leave a byte for the
        // terminator: with 512 bytes, 511 characters pass and 512 do not. An empty result marks a
        // path as good; other text is its failure reason.
        const bool valid = !lm_empty(paths[i]) && strlen(paths[i]) < sizeof(LauncherPrepDlcRow::path);
        results[i] = valid ? "" : "Invalid or overlong DLC path";
    }
    const int started = launcher_model_start_dlc_import(m, paths, results, count, files * kDlcReportLine + 1);
    // The pointer array is released as soon as the start returns, whatever the outcome, so the job
    // must not hold on to it. The texts it points to are literals and remain valid.
    free(results);
    if (started == kDlcNoMemory) {
        dlc_refused(m, "Not enough memory to import the selection");
    } else if (started == kDlcNoThread) {
        m->dlc_failed = 1;
        lm_copy(m->dlc_summary_shown, m->media_notice);
    }
}

void launcher_model_import_dlc(LauncherModel* m, const char* path) {
    // A null path still makes a list of one, so it is reported as invalid and not silently
    // ignored.
    const char* paths[] = {path};
    launcher_model_import_dlcs(m, paths, 1);
}
