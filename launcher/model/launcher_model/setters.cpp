// The option setters of the Settings view and the script driver. Each cycle steps through a fixed order;
// a value outside the order maps where the order says, which is not always its first entry.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "launcher/model/launcher_model/internal.h"

namespace {

ZorvatLauncherCSettings* S(LauncherModel* m) {
    return &m->settings;
}

// Steps `value` through `order`; a value not in it becomes `other`.
template <size_t N>
int next_in(const int (&order)[N], int value, int other) {
    // The modulo wraps the last entry to the first: for the window widths, 1920 sits at index 3,
    // (3 + 1) % 4 is 0, and the result is 960.
    for (size_t i = 0; i < N; ++i)
        if (order[i] == value) return order[(i + 1) % N];
    // The fallback can be a middle entry. A window width of 0 becomes 1280 because the size label
    // already shows 0 as 960, so the step moves on from what the user sees.
    return other;
}

// The result is 0 or 1 whatever was stored: a value of 7 turns into 0 first, then 1.
void flip(int32_t& value) {
    value = !value;
}

// The setting alone is not enough: a stored adaptive_view of 1 counts as off while the port does
// not offer the view.
bool adaptive_on(const LauncherModel* m) {
    return m->adaptive_view_offered && m->settings.adaptive_view;
}

bool aspect_ok(const LauncherModel* m, int aspect) {
    return launcher_model_aspect_offered(m, aspect);
}

// Indexed by display_aspect, so callers clamp to 0..2 before the lookup.
const char* const kAspectLabels[3] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};

bool has_renderer_ids(const LauncherModel* m) {
    return m->renderer_ids != nullptr;
}

// The labels without a port id list: the port's, then the profile's.
const char* const* fallback_labels(const LauncherModel* m, int* count) {
    // A port label list with a count of zero or less is read as two entries, the same rule
    // launcher_model_renderer_count uses.
    if (m->renderer_labels) {
        *count = m->renderer_count > 0 ? m->renderer_count : 2;
        return m->renderer_labels;
    }
    if (m->profile && m->profile->renderer_labels) {
        *count = m->profile->renderer_label_count;
        return m->profile->renderer_labels;
    }
    *count = 0;
    // Null tells the caller to use the built-in pair, index 0 for Software and 1 for OpenGL.
    return nullptr;
}

// Keeps renderer_index and renderer_id in step. The index is stored unchecked, so callers bring it
// into range first; without an id list renderer_id keeps its old text.
void select_renderer(LauncherModel* m, int index) {
    ZorvatLauncherCSettings& s = m->settings;
    s.renderer_index = index;
    if (has_renderer_ids(m) && index >= 0 && index < launcher_model_renderer_count(m))
        lm_copy(s.renderer_id, m->renderer_ids[index]);
}

// Returns the position of the first match, or -1 for a value that is not listed. Callers must
// handle the -1 before indexing.
int texture_filter_index(const LauncherModel* m, int value) {
    for (int i = 0; i < m->texture_filter_count; ++i)
        if (m->texture_filter_values[i] == value) return i;
    return -1;
}

} // namespace

// The scale belongs to windowed mode, so both scale setters do nothing while fullscreen is
// nonzero.
void launcher_model_cycle_scale(LauncherModel* m) {
    if (!m || S(m)->fullscreen != 0) return;
    int scale = S(m)->window_scale;
    // The range is 1 to 6: 5 still steps to 6, while 6, 0 and negative values all go to 1.
    S(m)->window_scale = scale < 1 || scale > 5 ? 1 : scale + 1;
}

void launcher_model_set_scale(LauncherModel* m, int scale) {
    if (!m || S(m)->fullscreen != 0) return;
    S(m)->window_scale = lm_clamp(scale, 1, 6);
}

void launcher_model_toggle_filter(LauncherModel* m) {
    if (!m) return;
    flip(S(m)->linear_filtering);
    // Linear and sharp fractional exclude each other, so switching linear on drops sharp.
    // Switching linear off does not bring sharp back.
    if (S(m)->linear_filtering && m->sharp_fractional_offered) S(m)->sharp_fractional = 0;
}

// Two flags encode three states, stepped as Nearest (both 0), Linear, Sharp fractional, Nearest.
// Sharp is tested first, so a model with both flags set goes to Nearest.
void launcher_model_cycle_scaling_filter(LauncherModel* m) {
    if (!m || !m->sharp_fractional_offered) return;
    ZorvatLauncherCSettings& s = *S(m);
    if (s.sharp_fractional) {
        s.sharp_fractional = s.linear_filtering = 0;
    } else if (s.linear_filtering) {
        s.linear_filtering = 0;
        s.sharp_fractional = 1;
    } else {
        s.linear_filtering = 1;
    }
}

const char* launcher_model_scaling_filter_label(const LauncherModel* m) {
    if (!m) return "Nearest";
    // Sharp wins over linear, in the same order the cycle tests them, but only if the port offers
    // it; otherwise the linear flag decides.
    if (m->sharp_fractional_offered && m->settings.sharp_fractional) return "Sharp fractional";
    return m->settings.linear_filtering ? "Linear" : "Nearest";
}

void launcher_model_toggle_affine_filter(LauncherModel* m) {
    if (m && m->affine_filter_offered) flip(S(m)->affine_filter);
}

void launcher_model_toggle_frame_blend(LauncherModel* m) {
    if (m && m->frame_blend_offered) flip(S(m)->frame_blend);
}

bool launcher_model_record_replay_available(const LauncherModel* m) {
    // Resume mode blocks the option even when the port offers it. The toggle goes through this
    // test, so the stored value stays as it was in that mode.
    return m && m->record_replay_offered && !m->resume_mode;
}

const char* launcher_model_record_replay_tooltip(const LauncherModel* m) {
    // An empty tooltip is returned as null, so callers have one case to test for no tooltip.
    return m && !lm_empty(m->record_replay_tooltip) ? m->record_replay_tooltip : nullptr;
}

void launcher_model_toggle_record_replay(LauncherModel* m) {
    if (launcher_model_record_replay_available(m)) flip(S(m)->record_replay);
}

void launcher_model_set_run_ahead(LauncherModel* m, int frames) {
    // Out-of-range requests are clamped, not refused: 7 frames become 4 and -1 becomes 0.
    if (m && m->run_ahead_offered) S(m)->run_ahead = lm_clamp(frames, 0, 4);
}

void launcher_model_toggle_widescreen(LauncherModel* m) {
    if (m && m->widescreen_offered) flip(S(m)->widescreen_fixed);
}

void launcher_model_toggle_adaptive_view(LauncherModel* m) {
    if (m && m->adaptive_view_offered) flip(S(m)->adaptive_view);
}

// Joins the fixed modes and Adaptive into one ring, with Adaptive last if offered. The fixed modes
// come from the first source present: the port's view mode list, then the aspect bits, then the
// single widescreen flag.
void launcher_model_cycle_view_mode(LauncherModel* m) {
    if (!m) return;
    ZorvatLauncherCSettings& s = *S(m);
    // Leaving Adaptive resets the fields of every source, so the ring restarts at its first mode
    // whichever source is in use.
    if (adaptive_on(m)) {
        s.adaptive_view = 0;
        s.display_aspect = 0;
        s.widescreen_fixed = 0;
        return;
    }
    if (m->view_mode_count > 0) {
        // With three modes and Adaptive offered the steps are 0, 1, 2, Adaptive, 0. Clamping first
        // makes a stored 9 act as the last mode, 2.
        int index = lm_clamp(s.display_aspect, 0, m->view_mode_count - 1);
        if (index + 1 < m->view_mode_count) {
            s.display_aspect = index + 1;
        } else if (m->adaptive_view_offered) {
            s.adaptive_view = 1;
        } else {
            s.display_aspect = 0;
        }
        return;
    }
    if (m->aspect_bits) {
        // The search starts one past the current aspect and skips those not offered. If only the
        // 21:9 bit is set, 0 goes straight to 2.
        for (int aspect = lm_clamp(s.display_aspect, 0, 2) + 1; aspect <= 2; ++aspect)
            if (aspect_ok(m, aspect)) {
                s.display_aspect = aspect;
                return;
            }
        // No wider aspect is left, so the ring closes at 4:3, passing through Adaptive when that
        // is offered.
        s.display_aspect = 0;
        if (m->adaptive_view_offered) s.adaptive_view = 1;
        return;
    }
    // With neither list the ring is Native, 16:9 fixed, Adaptive. A mode that is not offered is
    // skipped, and with neither offered the view stays Native.
    if (!s.widescreen_fixed && m->widescreen_offered) {
        s.widescreen_fixed = 1;
    } else {
        s.widescreen_fixed = 0;
        if (m->adaptive_view_offered) s.adaptive_view = 1;
    }
}

const char* launcher_model_view_mode_label(const LauncherModel* m) {
    if (!m) return "Native";
    // The tests follow the order of launcher_model_cycle_view_mode, so the label names the mode
    // the next step starts from.
    if (adaptive_on(m)) return "Adaptive";
    if (m->view_mode_count > 0) {
        const char* name = m->view_modes[lm_clamp(m->settings.display_aspect, 0, m->view_mode_count - 1)];
        return name ? name : "";
    }
    if (m->aspect_bits) return kAspectLabels[lm_clamp(m->settings.display_aspect, 0, 2)];
    return m->settings.widescreen_fixed ? "16:9 fixed" : "Native";
}

void launcher_model_cycle_display_layout(LauncherModel* m) {
    if (!m || m->display_layout_count <= 0) return;
    // The stored index is clamped before the step, so with three layouts a stored 9 counts as 2
    // and wraps to 0.
    int index = lm_clamp(S(m)->display_layout, 0, m->display_layout_count - 1);
    S(m)->display_layout = (index + 1) % m->display_layout_count;
}

const char* launcher_model_display_layout_label(const LauncherModel* m) {
    if (!m || m->display_layout_count <= 0) return "Default";
    const char* name =
        m->display_layouts[lm_clamp(m->settings.display_layout, 0, m->display_layout_count - 1)];
    // A layout with no name still needs visible text, so it shows as Default.
    return lm_empty(name) ? "Default" : name;
}

int launcher_model_ws_cells_delta(LauncherModel* m, int step) {
    if (!m) return 8;
    // Zero stands for unset and reads as 8, so a step of +1 from 0 gives 9, not 1.
    int cells = S(m)->ws_cells == 0 ? 8 : S(m)->ws_cells;
    // Without ws_cells in the profile the current number is returned and nothing is stored.
    if (!m->profile || !m->profile->ws_cells) return cells;
    S(m)->ws_cells = lm_clamp(cells + step, 1, 16);
    return S(m)->ws_cells;
}

const char* launcher_model_ws_cells_label(const LauncherModel* m) {
    if (!m) return "8 cells";
    // The text goes into a buffer inside the model, even though the model is const here. The
    // returned pointer lives as long as the model, and the next call overwrites the text; the
    // other formatted labels work the same way.
    snprintf(m->labels.ws_cells, sizeof m->labels.ws_cells, "%d cells",
             !m || m->settings.ws_cells == 0 ? 8 : m->settings.ws_cells);
    return m->labels.ws_cells;
}

// Aspect 0 is offered whatever the bits say, even for a null model. Bit value 2 enables aspect 1
// and bit value 4 enables aspect 2; other aspects are refused.
bool launcher_model_aspect_offered(const LauncherModel* m, int aspect) {
    if (!m) return aspect == 0;
    return aspect == 0 || (aspect == 1 && (m->aspect_bits & 2)) || (aspect == 2 && (m->aspect_bits & 4));
}

void launcher_model_cycle_aspect(LauncherModel* m) {
    if (!m || (!m->aspect_bits && m->view_mode_count <= 0)) return;
    ZorvatLauncherCSettings& s = *S(m);
    // The aspect is locked only while Adaptive is on and the mode is fullscreen. In a window it
    // can still be changed under Adaptive.
    if (adaptive_on(m) && s.fullscreen != 0) return;
    if (m->view_mode_count > 0) {
        // When the port has its own view modes, display_aspect is an index into that list, not one
        // of the three built-in ratios.
        s.display_aspect = (lm_clamp(s.display_aspect, 0, m->view_mode_count - 1) + 1) % m->view_mode_count;
        return;
    }
    for (int aspect = lm_clamp(s.display_aspect, 0, 2) + 1; aspect <= 2; ++aspect)
        if (aspect_ok(m, aspect)) {
            s.display_aspect = aspect;
            return;
        }
    // Wraps to 4:3. Unlike launcher_model_cycle_view_mode, this ring does not pass through
    // Adaptive.
    s.display_aspect = 0;
}

const char* launcher_model_aspect_label(const LauncherModel* m) {
    if (m && m->view_mode_count > 0) {
        const char* name = m->view_modes[lm_clamp(m->settings.display_aspect, 0, m->view_mode_count - 1)];
        return name ? name : "";
    }
    // Reached without a view mode list; a null model gets the 4:3 entry.
    return kAspectLabels[m ? lm_clamp(m->settings.display_aspect, 0, 2) : 0];
}

void launcher_model_cycle_freq(LauncherModel* m) {
    static const int order[] = {32000, 44100, 48000, 32040};
    if (m) S(m)->audio_rate = next_in(order, S(m)->audio_rate, 32000);
}

void launcher_model_volume_delta(LauncherModel* m, int step) {
    // The sum is clamped, so a step of 10 from 95 stops at 100.
    if (m) S(m)->volume = lm_clamp(S(m)->volume + step, 0, 100);
}

void launcher_model_cycle_window_size(LauncherModel* m) {
    static const int order[] = {960, 1280, 1600, 1920};
    if (m) S(m)->window_width = next_in(order, S(m)->window_width, 1280);
}

const char* launcher_model_window_size_label(const LauncherModel* m) {
    if (!m) return "960 × 720";
    int width = m && m->settings.window_width > 0 ? m->settings.window_width : 960;
    int aspect = m ? m->settings.display_aspect : 0;
    // Multiplying before dividing keeps the integer result close: a width of 1280 gives 960 at
    // 4:3, 720 at 16:9 and 548 at 21:9, rounded down. Any aspect above 1 counts as 21:9.
    int height = aspect <= 0 ? width * 3 / 4 : aspect == 1 ? width * 9 / 16 : width * 9 / 21;
    snprintf(m->labels.window_size, sizeof m->labels.window_size, "%d × %d", width, height);
    return m->labels.window_size;
}

int launcher_model_renderer_count(const LauncherModel* m) {
    if (!m) return 2;
    // With an id list a negative count means no renderers. With labels alone, a count of zero or
    // less means two, to agree with fallback_labels.
    if (m->renderer_ids) return m->renderer_count < 0 ? 0 : m->renderer_count;
    if (m->renderer_labels) return m->renderer_count <= 0 ? 2 : m->renderer_count;
    return 2;
}

bool launcher_model_renderer_offered(const LauncherModel* m) {
    if (!m || !m->renderer_choice_offered) return false;
    // The built-in pair and profile labels need no port count; a list given by the port must have
    // a positive one.
    return !(m->renderer_ids || m->renderer_labels) || m->renderer_count > 0;
}

const char* launcher_model_renderer_id(const LauncherModel* m) {
    return m ? m->settings.renderer_id : "";
}

const char* launcher_model_renderer_note(const LauncherModel* m) {
    return m ? m->renderer_note : nullptr;
}

const char* launcher_model_renderer_label_at(const LauncherModel* m, int index) {
    if (!m || index < 0) return "";
    if (m->renderer_ids) {
        if (index >= launcher_model_renderer_count(m)) return "";
        // Labels run parallel to the ids and are optional. A missing or empty label falls back to
        // the id, so a listed renderer still has some text.
        const char* label = m->renderer_labels ? m->renderer_labels[index] : nullptr;
        if (!lm_empty(label)) return label;
        return m->renderer_ids[index] ? m->renderer_ids[index] : "";
    }
    int count = 0;
    const char* const* labels = fallback_labels(m, &count);
    if (labels) {
        if (index >= count) return "";
        return labels[index] ? labels[index] : "";
    }
    return index == 0 ? "Software" : index == 1 ? "OpenGL" : "";
}

const char* launcher_model_renderer_label(const LauncherModel* m) {
    return m ? launcher_model_renderer_label_at(m, m->settings.renderer_index) : "";
}

// Steps through the whole list and wraps; it is a plain two-way switch only when neither ids nor
// labels exist.
void launcher_model_toggle_renderer(LauncherModel* m) {
    if (!m) return;
    int count = 0;
    if (m->renderer_ids) {
        count = launcher_model_renderer_count(m);
    } else if (!fallback_labels(m, &count)) {
        // There is no id list here, so only the index changes, and any nonzero index goes back to
        // 0.
        S(m)->renderer_index = S(m)->renderer_index == 0 ? 1 : 0;
        return;
    }
    if (count <= 0) return;
    select_renderer(m, (lm_clamp(S(m)->renderer_index, 0, count - 1) + 1) % count);
}

void launcher_model_set_renderer(LauncherModel* m, int index) {
    if (!m || !m->renderer_choice_offered) return;
    int count = launcher_model_renderer_count(m);
    if (count <= 0) return;
    // An index past the end selects the last renderer, and a negative one the first.
    select_renderer(m, lm_clamp(index, 0, count - 1));
}

// The match is exact and case-sensitive. An unknown id leaves the current choice alone, unlike
// launcher_model_apply_renderer_settings, which falls back to the first entry.
void launcher_model_set_renderer_id(LauncherModel* m, const char* id) {
    if (!m || !m->renderer_choice_offered || !m->renderer_ids || !id) return;
    for (int i = 0; i < launcher_model_renderer_count(m); ++i)
        if (m->renderer_ids[i] && strcmp(m->renderer_ids[i], id) == 0) {
            select_renderer(m, i);
            return;
        }
}

// Brings the stored choice in line with what is offered. With an id list the id decides and the
// index is recomputed from it, so a reordered list keeps the same renderer; without ids only the
// index can be checked.
void launcher_model_apply_renderer_settings(LauncherModel* m) {
    if (!m || !m->renderer_choice_offered) return;
    ZorvatLauncherCSettings& s = *S(m);
    if (m->renderer_ids) {
        int count = launcher_model_renderer_count(m);
        // Starting at 0 makes the first renderer the fallback for an id that is not listed. The
        // copy below then replaces the old id so both fields agree.
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (m->renderer_ids[i] && strcmp(m->renderer_ids[i], s.renderer_id) == 0) {
                found = i;
                break;
            }
        s.renderer_index = found;
        if (count > 0) lm_copy(s.renderer_id, m->renderer_ids[found]);
        return;
    }
    int count = 0;
    const char* const* labels = fallback_labels(m, &count);
    if (!labels) {
        // Only two built-in renderers exist, so any nonzero index, such as 5 or -1, becomes 1.
        s.renderer_index = s.renderer_index != 0;
        return;
    }
    if (s.renderer_index >= 0 && s.renderer_index < count) return;
    s.renderer_index = 0;
    // Reached only for an index outside the list. The first label containing "OpenGL" is chosen,
    // for instance index 1 of Software and OpenGL; with no such label index 0 stays.
    for (int i = 0; i < count; ++i)
        if (labels[i] && strstr(labels[i], "OpenGL")) {
            s.renderer_index = i;
            break;
        }
}

void launcher_model_set_vsync(LauncherModel* m, int vsync) {
    if (!m || !m->vsync_offered) return;
    // Invalid modes are ignored, not clamped, and 4 (VRR) is accepted only when the port offers
    // it.
    if ((vsync >= 1 && vsync <= 3) || (vsync == 4 && m->vrr_offered)) S(m)->vsync = vsync;
}

void launcher_model_cycle_vsync(LauncherModel* m) {
    if (!m || !m->vsync_offered) return;
    int last = m->vrr_offered ? 4 : 3;
    int vsync = S(m)->vsync;
    // The ring is On (1), Off (2), Adaptive (3), then VRR (4) if offered. An unknown value such as
    // 0 is labelled On, so it steps to Off; a stored 4 without VRR also goes to Off.
    S(m)->vsync = vsync < 1 || vsync > last ? 2 : vsync == last ? 1 : vsync + 1;
}

void launcher_model_toggle_vsync(LauncherModel* m) {
    // Any mode but Off is switched off, and the next toggle gives plain On, so Adaptive or VRR is
    // not restored.
    if (m && m->vsync_offered) S(m)->vsync = S(m)->vsync == 2 ? 1 : 2;
}

const char* launcher_model_vsync_label(const LauncherModel* m) {
    switch (m ? m->settings.vsync : 1) {
    case 2: return "Off";
    case 3: return "Adaptive";
    case 4: return "VRR";
    default: return "On";
    }
}

// Returns the name of the first enabled mod feature that forces vsync off, or null if there is
// none or the provider lacks either callback.
const char* launcher_model_vsync_forced_off_by(const LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->feature_count || !p->feature_get) return nullptr;
    auto feature = std::make_unique<ZorvatLauncherCModFeature>();
    for (int i = 0, n = p->feature_count(p->user); i < n; ++i) {
        // One buffer serves all features. Clearing it stops flags or names from the previous
        // feature showing through where the provider fills in only some fields.
        memset(feature.get(), 0, sizeof *feature);
        if (!p->feature_get(p->user, i, feature.get())) continue;
        if (!feature->enabled || !feature->forces_vsync_off) continue;
        // The provider writes these arrays, so the last byte is set to zero before they are read
        // as strings.
        feature->feature_name[sizeof feature->feature_name - 1] = 0;
        feature->feature_id[sizeof feature->feature_id - 1] = 0;
        // The name is copied into the model because the feature buffer is freed on return. A
        // feature without a name is shown by its id.
        lm_copy(m->labels.vsync_forced_off_by,
                feature->feature_name[0] ? feature->feature_name : feature->feature_id);
        return m->labels.vsync_forced_off_by;
    }
    return nullptr;
}

void launcher_model_cycle_supersampling(LauncherModel* m) {
    if (!m) return;
    int factor = S(m)->supersampling;
    // The range is 1 to 4. A factor of 0 shows as 1x, so it steps to 2; 4 or more returns to 1.
    S(m)->supersampling = factor <= 0 ? 2 : factor >= 4 ? 1 : factor + 1;
}

const char* launcher_model_supersampling_label(const LauncherModel* m) {
    int factor = m ? m->settings.supersampling : 1;
    if (factor < 2) return "1x";
    snprintf(m->labels.supersampling, sizeof m->labels.supersampling, "%dx", factor > 4 ? 4 : factor);
    return m->labels.supersampling;
}

void launcher_model_toggle_automatic_quality(LauncherModel* m) {
    if (m && m->automatic_quality_offered) flip(S(m)->automatic_quality);
}

bool launcher_model_render_pipeline_offered(const LauncherModel* m) {
    // The pipeline option shows only while renderer index 1 is selected. The test for its child
    // options looks at the pipeline setting instead, not at the renderer.
    return m && m->pipeline_offered && m->settings.renderer_index == 1;
}

bool launcher_model_render_pipeline_children_enabled(const LauncherModel* m) {
    return m && m->pipeline_offered && m->settings.render_pipeline;
}

// The other internal resolution functions reach this test through the count, so a null model or an
// option not offered looks like an empty list to them.
bool launcher_model_internal_resolution_offered(const LauncherModel* m) {
    return m && m->internal_resolution_offered && m->internal_resolution_count > 0;
}

int launcher_model_internal_resolution_count(const LauncherModel* m) {
    return launcher_model_internal_resolution_offered(m) ? m->internal_resolution_count : 0;
}

const char* launcher_model_internal_resolution_label_at(const LauncherModel* m, int index) {
    // The count is 0 for a null model, so this bounds check also keeps the next line from reading
    // through a null pointer.
    if (index < 0 || index >= launcher_model_internal_resolution_count(m)) return "";
    return m->internal_resolution_labels[index] ? m->internal_resolution_labels[index] : "";
}

int launcher_model_internal_resolution_index(const LauncherModel* m) {
    for (int i = 0; i < launcher_model_internal_resolution_count(m); ++i)
        if (m->internal_resolution_values[i] == m->settings.internal_resolution) return i;
    // The label lookup turns -1 into an empty string, and
    // launcher_model_apply_internal_resolution_settings uses it to spot a value that needs
    // replacing.
    return -1;
}

const char* launcher_model_internal_resolution_label(const LauncherModel* m) {
    return launcher_model_internal_resolution_label_at(m, launcher_model_internal_resolution_index(m));
}

const char* launcher_model_internal_resolution_note(const LauncherModel* m) {
    return launcher_model_internal_resolution_offered(m) ? m->internal_resolution_note : nullptr;
}

void launcher_model_set_internal_resolution(LauncherModel* m, int index) {
    if (index >= 0 && index < launcher_model_internal_resolution_count(m))
        S(m)->internal_resolution = m->internal_resolution_values[index];
}

void launcher_model_apply_internal_resolution_settings(LauncherModel* m) {
    // A listed value is kept; only one missing from the list is replaced, by the first entry.
    if (launcher_model_internal_resolution_offered(m) && launcher_model_internal_resolution_index(m) < 0)
        S(m)->internal_resolution = m->internal_resolution_values[0];
}

// Finds the labels of a cycle by running it until one repeats, and returns how many were seen.
// Index 0 is the current setting, so the order depends on where the model stands: vsync at On
// without VRR reports On, Off, Adaptive and returns 3. The report callback may be null.
int launcher_model_each_cycle_label(const LauncherModel* m, void (*cycle)(LauncherModel*),
                                    const char* (*label)(const LauncherModel*),
                                    void (*report)(void* context, int index, const char* label),
                                    void* context) {
    if (!m || !cycle || !label) return 0;
    // Cycling changes settings, so it runs on a copy and leaves the caller's settings as they
    // were.
    auto copy = std::make_unique<LauncherModel>(*m);
    char seen[64][64];
    int count = 0;
    while (count < 64) {
        char text[64];
        // Many labels live in a buffer the next label call overwrites, so the text is saved before
        // the cycle moves on.
        lm_copy(text, label(copy.get()));
        bool repeated = false;
        for (int i = 0; i < count && !repeated; ++i)
            repeated = strcmp(seen[i], text) == 0;
        // Any earlier label ends the loop, not just the first. Anti-aliasing at 3 gives On, Off,
        // 2x, 4x, 8x, then Off again, so the count is 5 although On never returns.
        if (repeated) break;
        memcpy(seen[count], text, sizeof text);
        if (report) report(context, count, text);
        ++count;
        cycle(copy.get());
    }
    return count;
}

void launcher_model_cycle_aa(LauncherModel* m) {
    static const int order[] = {0, 2, 4, 8};
    if (m) S(m)->anti_aliasing = next_in(order, S(m)->anti_aliasing, 0);
}

const char* launcher_model_aa_label(const LauncherModel* m) {
    switch (m ? m->settings.anti_aliasing : 0) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    default: return "On";
    }
}

// With a port list an unlisted value becomes its first entry; without one, any nonzero value
// becomes 1.
int launcher_model_normalize_texture_filter(const LauncherModel* m, int value) {
    if (m && m->texture_filter_count > 0)
        return texture_filter_index(m, value) >= 0 ? value : m->texture_filter_values[0];
    return value != 0;
}

void launcher_model_toggle_texture_filter(LauncherModel* m) {
    if (!m) return;
    if (m->texture_filter_count > 0) {
        int index = texture_filter_index(m, S(m)->texture_filter);
        // An unlisted value lands on entry 0. A listed one moves to the next entry, and the modulo
        // wraps the last to the first.
        S(m)->texture_filter =
            m->texture_filter_values[(index < 0 ? 0 : index + 1) % m->texture_filter_count];
    } else {
        S(m)->texture_filter = !S(m)->texture_filter;
    }
}

const char* launcher_model_texture_filter_label(const LauncherModel* m) {
    if (m && m->texture_filter_count > 0) {
        int index = texture_filter_index(m, m->settings.texture_filter);
        // An unlisted value shows the first name, the same entry
        // launcher_model_normalize_texture_filter would pick.
        const char* name = m->texture_filter_names[index < 0 ? 0 : index];
        return name ? name : "";
    }
    return m && m->settings.texture_filter ? "Bilinear" : "Nearest";
}

void launcher_model_cycle_fmv_filter(LauncherModel* m) {
    if (!m || !m->fmv_filter_offered) return;
    int filter = S(m)->fmv_filter;
    // The range is 1 to 4. Unlisted values are labelled Bicubic like 4, so they step to 1 just as
    // 4 does.
    S(m)->fmv_filter = filter < 1 || filter >= 4 ? 1 : filter + 1;
}

const char* launcher_model_fmv_filter_label(const LauncherModel* m) {
    switch (m ? m->settings.fmv_filter : 4) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    default: return "Bicubic";
    }
}

// A nonempty path also switches to output method 2 and renderer index 1. The path is stored before
// the test, so an empty one clears the old path and leaves the output method and renderer alone.
void launcher_model_set_shader_path(LauncherModel* m, const char* path) {
    if (!m || !m->shader_offered) return;
    ZorvatLauncherCSettings& s = *S(m);
    lm_copy(s.shader_path, path);
    if (!s.shader_path[0]) return;
    s.output_method = 2;
    s.renderer_index = 1;
    // The index was set directly, so the id has to follow it here. The list must have a second
    // entry for that.
    if (m->renderer_ids && m->renderer_count > 1) lm_copy(s.renderer_id, m->renderer_ids[1]);
}

void launcher_model_clear_shader_path(LauncherModel* m) {
    // Only the path is cleared; the output method and renderer set along with it stay.
    if (m && m->shader_offered) S(m)->shader_path[0] = 0;
}

void launcher_model_cycle_screen_kind(LauncherModel* m) {
    if (!m) return;
    int count = launcher_model_screen_kind_count(m);
    // The count is at least 1, from the profile or the default of 4, so the modulo cannot divide
    // by zero.
    S(m)->screen_kind = (lm_clamp(S(m)->screen_kind, 0, count - 1) + 1) % count;
}

int launcher_model_screen_kind_count(const LauncherModel* m) {
    return m && m->profile && m->profile->screen_kind_count > 0 ? m->profile->screen_kind_count : 4;
}

const char* launcher_model_screen_kind_name(const LauncherModel* m, int index) {
    // Clamping first means any index gets a name: -1 gives the first kind and a large index the
    // last.
    index = lm_clamp(index, 0, launcher_model_screen_kind_count(m) - 1);
    if (m && m->profile && m->profile->screen_kind_count > 0) return m->profile->screen_kinds[index];
    return kScreenKindNames[index];
}

void launcher_model_set_screen_kind(LauncherModel* m, int kind) {
    if (m && m->screen_kind_offered)
        S(m)->screen_kind = lm_clamp(kind, 0, launcher_model_screen_kind_count(m) - 1);
}

const char* launcher_model_screen_kind_label(const LauncherModel* m) {
    return launcher_model_screen_kind_name(m, m ? m->settings.screen_kind : 0);
}

void launcher_model_toggle_scanlines(LauncherModel* m) {
    if (!m || !m->scanlines_offered) return;
    flip(S(m)->scanlines);
    // A strength of 0 counts as unset and becomes 50 when scanlines are switched on; another
    // stored strength is kept.
    if (S(m)->scanlines && S(m)->scanline_strength == 0) S(m)->scanline_strength = 50;
}

void launcher_model_set_scanline_strength_pct(LauncherModel* m, int percent) {
    if (m && m->scanlines_offered) S(m)->scanline_strength = lm_clamp(percent, 1, 100);
}

int launcher_model_scanline_strength_pct(const LauncherModel* m) {
    int strength = m ? m->settings.scanline_strength : 0;
    // Reports 50 for anything outside 1 to 100 without storing it.
    return strength >= 1 && strength <= 100 ? strength : 50;
}

void launcher_model_toggle_frame_interp(LauncherModel* m) {
    if (m) flip(S(m)->frame_interpolation);
}

void launcher_model_cycle_interp_fps(LauncherModel* m) {
    // Only the first interp_target_count entries of kInterpFpsTable take part, and with fewer than
    // two there is nothing to step to.
    if (!m || m->interp_target_count < 2) return;
    int index = -1;
    for (int i = 0; i < m->interp_target_count; ++i)
        if (kInterpFpsTable[i] == S(m)->interpolation_target) index = i;
    // A target not found leaves index at -1, so the step lands on entry 0.
    S(m)->interpolation_target = kInterpFpsTable[(index + 1) % m->interp_target_count];
}

const char* launcher_model_interp_fps_label(const LauncherModel* m) {
    int target = m ? m->settings.interpolation_target : 0;
    // A null model also has target 0 and returns here, before the buffer in the model is touched.
    if (target == 0) return "Display refresh";
    snprintf(m->labels.interp_fps, sizeof m->labels.interp_fps, "%d fps", target);
    return m->labels.interp_fps;
}

void launcher_model_toggle_spu_hq(LauncherModel* m) {
    if (m) flip(S(m)->spu_hq);
}

void launcher_model_toggle_rewind_enabled(LauncherModel* m) {
    if (m && m->rewind_offered) flip(S(m)->rewind_enabled);
}

void launcher_model_cycle_rewind_depth(LauncherModel* m) {
    static const int order[] = {50, 100, 150, 200};
    if (m && m->rewind_offered) S(m)->rewind_depth = next_in(order, S(m)->rewind_depth, 100);
}

const char* launcher_model_rewind_depth_label(const LauncherModel* m) {
    if (!m) return "50";
    // The depth is normalised for display only; the stored setting does not change.
    snprintf(m->labels.rewind_depth, sizeof m->labels.rewind_depth, "%d",
             lm_normal_rewind_depth(m ? m->settings.rewind_depth : 50));
    return m->labels.rewind_depth;
}

void launcher_model_cycle_rewind_interval(LauncherModel* m) {
    static const int order[] = {1, 4, 8, 12, 15, 30};
    if (m && m->rewind_offered) S(m)->rewind_interval = next_in(order, S(m)->rewind_interval, 30);
}

const char* launcher_model_rewind_interval_label(const LauncherModel* m) {
    if (!m) return "15";
    snprintf(m->labels.rewind_interval, sizeof m->labels.rewind_interval, "%d",
             lm_normal_rewind_interval(m ? m->settings.rewind_interval : 15));
    return m->labels.rewind_interval;
}

void launcher_model_toggle_skip_fmv(LauncherModel* m) {
    if (m) flip(S(m)->skip_fmv);
}

void launcher_model_toggle_turbo_loads(LauncherModel* m) {
    if (m) flip(S(m)->turbo_loads);
}

void launcher_model_cycle_fullscreen(LauncherModel* m) {
    if (!m) return;
    int mode = S(m)->fullscreen;
    // The ring is Off, Borderless, Exclusive; values outside 0 to 2 go to Off.
    S(m)->fullscreen = mode < 0 || mode >= 2 ? 0 : mode + 1;
}

const char* launcher_model_fullscreen_label(const LauncherModel* m) {
    switch (m ? m->settings.fullscreen : 0) {
    case 1: return "Borderless";
    case 2: return "Exclusive";
    default: return "Off";
    }
}

void launcher_model_set_fullscreen(LauncherModel* m, int mode) {
    if (m) S(m)->fullscreen = lm_clamp(mode, 0, 2);
}

void launcher_model_toggle_fullscreen(LauncherModel* m) {
    // Leaving Exclusive gives Off, and the next toggle gives Borderless, so Exclusive is not
    // restored.
    if (m) S(m)->fullscreen = S(m)->fullscreen == 0 ? 1 : 0;
}

void launcher_model_cycle_language(LauncherModel* m) {
    if (!m || m->language_count <= 0) return;
    S(m)->game_language = (lm_clamp(S(m)->game_language, 0, m->language_count - 1) + 1) % m->language_count;
}

const char* launcher_model_language_label(const LauncherModel* m) {
    // The name array may be absent even when the count is positive, so it is tested separately.
    if (!m || m->language_count <= 0 || !m->languages) return "";
    const char* name = m->languages[lm_clamp(m->settings.game_language, 0, m->language_count - 1)];
    return name ? name : "";
}

void launcher_model_cycle_deadzone_pct(LauncherModel* m) {
    if (!m) return;
    int deadzone = lm_clamp(S(m)->deadzone[0], 0, 50);
    // Rounds down to a multiple of 5 before stepping: 12 becomes 10 and then 15. A value of 50 or
    // more wraps to 0.
    deadzone -= deadzone % 5;
    deadzone = deadzone >= 50 ? 0 : deadzone + 5;
    // Both entries get the same value, computed from the first, so a differing second one is
    // overwritten.
    S(m)->deadzone[0] = S(m)->deadzone[1] = deadzone;
}

const char* launcher_model_deadzone_pct_label(const LauncherModel* m) {
    if (!m) return "0%";
    // Shown without rounding, so a stored 12 reads 12% until the next cycle step makes it 15%.
    snprintf(m->labels.deadzone_pct, sizeof m->labels.deadzone_pct, "%d%%",
             lm_clamp(m ? m->settings.deadzone[0] : 0, 0, 50));
    return m->labels.deadzone_pct;
}

void launcher_model_set_audio_device(LauncherModel* m, const char* name) {
    if (m) lm_copy(S(m)->audio_device, name);
}

const char* launcher_model_audio_device_label(const LauncherModel* m) {
    // An empty device name stands for the system default.
    return m && m->settings.audio_device[0] ? m->settings.audio_device : "(system default)";
}
