// One option row of a feature, and the widgets of the option kinds apart from key bindings: a check box, a
// combo of choices, an integer field or slider, and a text field with an optional file chooser. A changed
// value goes to the provider in the frame in which the player makes it.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/model/launcher_mod_text_path.h"
#include "launcher/model/launcher_page_records.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace {

using mod_text::T;
using mod_text::wrapped;

// Takes the text unformatted, so a percent sign in a description is shown as it is rather than
// read as a format.
void help_tooltip(const char* text) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(420);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

constexpr int64_t kSliderLimit = int64_t(1) << 62;       // ImGui's 64-bit sliders work on half the range
constexpr int64_t kExactDouble = (int64_t(1) << 53) - 1; // the integers a double holds exactly

// The result is zeroed first, so a failed call leaves an empty value and label instead of those of
// the previous index. On success the last byte of both strings is set to zero, which bounds the
// strcmp and %s uses in draw_choice.
bool choice_get(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModFeature* f,
                const ZorvatLauncherCModOption* o, int index, ZorvatLauncherCModChoice* out) {
    memset(out, 0, sizeof *out);
    if (!p || !p->feature_choice_get || !f) return false;
    if (!p->feature_choice_get(p->user, f->package_id, f->feature_id, o->option_id, index, out)) return false;
    out->value[sizeof out->value - 1] = out->label[sizeof out->label - 1] = 0;
    return true;
}

// Writes `value` and returns true only in the frame in which a row is picked. If no choice matches
// the stored value, the closed combo shows that raw value.
bool draw_choice(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModFeature* f,
                 const ZorvatLauncherCModOption* o, char* value) {
    mod_option_control(o->label);
    std::string preview = o->value;
    ZorvatLauncherCModChoice choice;
    for (int i = 0; i < o->choice_count; ++i)
        if (choice_get(p, f, o, i, &choice) && strcmp(choice.value, o->value) == 0) {
            // A choice without a label is previewed by its value, so the closed combo is not
            // blank.
            preview = choice.label[0] ? choice.label : choice.value;
            break;
        }
    bool changed = false;
    if (ImGui::BeginCombo("##choice", preview.c_str())) {
        for (int i = 0; i < o->choice_count; ++i) {
            if (!choice_get(p, f, o, i, &choice)) continue;
            const bool selected = strcmp(choice.value, o->value) == 0;
            // The index serves as the ID, so two choices with the same label remain separate rows.
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(choice.label, selected)) {
                // 128 is the size of the buffer that draw_mod_feature_option passes down as
                // `value`; the two must change together.
                snprintf(value, 128, "%s", choice.value);
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

} // namespace

// Places the label and sets the width of the control, but does not draw the control. The caller
// has to submit its widget directly afterwards, because the width holds for the next item only.
void mod_option_control(const char* label) {
    if (g_psx_compact_settings) {
        const float width = settings_fit_w(label, g_th, 0, false);
        row_label_right(label, g_th, width);
        ImGui::SetNextItemWidth(width);
        return;
    }
    const float start = ImGui::GetCursorPosX();
    const float avail = ImGui::GetContentRegionAvail().x;
    // The label column is 240 wide with a gap of 20, so at the smallest width of 490 exactly 230
    // is left for the control, the cap applied below. A label wider than 240, or a narrower page,
    // puts the label on a line of its own above the control.
    if (avail >= 490 && ImGui::CalcTextSize(label).x <= 240) {
        ImGui::AlignTextToFramePadding();
        ImGui::PushTextWrapPos(ImGui::GetCursorPos().x + 240);
        ImGui::TextUnformatted(label);
        ImGui::PopTextWrapPos();
        ImGui::SameLine();
        ImGui::SetCursorPosX(start + 260);
    } else {
        wrapped(label);
    }
    // The lower bound of 1 matters: ImGui reads a width of zero as the default and a negative one
    // as a distance from the right edge.
    ImGui::SetNextItemWidth(std::clamp(ImGui::GetContentRegionAvail().x, 1.0f, 230.0f));
}

// Only text that is a decimal number to its last character counts; anything else, a number too
// large for int64 included, yields `min`. With a range of 0 to 10, "12" gives 10, while "12ms" and
// an empty string give 0.
int64_t mod_integer_value(const char* text, int64_t min, int64_t max) {
    // std::clamp is undefined when the bounds are reversed, so a reversed range collapses to the
    // single value `min`.
    if (max < min) max = min;
    int64_t value = min;
    if (text && text[0]) {
        // strtoll sets errno on overflow but does not reset it on success, so an older error would
        // otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        const long long parsed = strtoll(text, &end, 10);
        if (errno == 0 && end != text && *end == 0) value = parsed;
    }
    return std::clamp(value, min, max);
}

// Clamped, then snapped down to the step grid that starts at `min`. The distance from `min` may exceed
// what int64 holds (a range wider than 2^63), so it is taken in uint64.
int64_t mod_integer_commit(int64_t value, int64_t min, int64_t max, int64_t step) {
    if (max < min) max = min;
    value = std::clamp(value, min, max);
    // A step of zero or less counts as 1, which also keeps the modulo below from dividing by zero.
    const uint64_t grid = uint64_t(step > 0 ? step : 1);
    uint64_t distance = uint64_t(value) - uint64_t(min);
    // With min 20 and step 5, a value of 33 has distance 13, loses 3 and becomes 30. A maximum off
    // the grid is not reachable: 0 to 10 in steps of 4 ends at 8.
    distance -= distance % grid;
    return int64_t(uint64_t(min) + distance);
}

// Digits after the point for a value shown divided by `divisor`: 10 gives 1, 100 gives 2, 1000
// gives 3. The smallest divisor that gets a second digit is 20.
int mod_integer_decimals(int64_t divisor) {
    int decimals = 1;
    for (int64_t d = divisor; d >= 20; d /= 10)
        ++decimals;
    return decimals;
}

// Only looks at the table and does not create it; a null table counts as no edits.
size_t mod_integer_edit_count(const LauncherModel* m) {
    return m->mods_page.integer_edits ? m->mods_page.integer_edits->table.size() : 0;
}

// The number being dragged or typed lives in a table entry between frames, and `value` is written
// only when the edit is committed. Until then the function returns false, so the provider does not
// see intermediate numbers.
bool draw_mod_integer_option(LauncherModel* m, const ZorvatLauncherCModOption* o, char* value, bool audio) {
    mod_option_control(o->label);
    const int64_t shown = mod_integer_value(o->value, o->min, o->max);
    // Only an option with exactly this range and step gets the audio slider; the same option with
    // other bounds is drawn as an ordinary integer. The range also makes the cast to int lossless.
    if (audio && o->max == 180 && o->min == 20 && o->step == 5) {
        int ms = int(shown);
        if (!draw_audio_buffer_slider("##audio_buffer", &ms)) return false;
        snprintf(value, 128, "%d", ms);
        return true;
    }
    // The ID includes the option ID pushed by draw_mod_feature_option, so the options get separate
    // entries although the widget name is the same.
    LauncherModIntegerEdit& edit = launcher_mods_page_integer_edits(m).table[ImGui::GetID("##integer")];
    // A stored text other than the one this edit started from means that the value changed
    // elsewhere, so the edit is reloaded. While the text stays the same, an unfinished edit
    // survives from frame to frame.
    if (edit.source != o->value) {
        edit.value = shown;
        edit.source = o->value;
    }
    const int64_t step = o->step > 0 ? o->step : 1;
    bool changed = false, commit = false;
    // A slider is used only for a range it can handle. An option outside the limits of both slider
    // branches falls through to the typed field, which shows the undivided integer even when there
    // is a divisor.
    if (o->slider && o->display_divisor < 2 && o->min >= -kSliderLimit && o->max <= kSliderLimit - 1) {
        changed = ImGui::SliderScalar("##integer", ImGuiDataType_S64, &edit.value, &o->min, &o->max, "%lld");
        // A drag commits on release. A change reported while the item is not active is committed
        // at once, since no release will follow it.
        commit = ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
    } else if (o->slider && o->display_divisor >= 2 && o->min >= -kExactDouble && o->max <= kExactDouble) {
        const double divisor = double(o->display_divisor);
        double value_shown = double(edit.value) / divisor;
        const double lo = double(o->min) / divisor, hi = double(o->max) / divisor;
        char format[16];
        // The doubled percent sign survives as one, so two decimals produce the format "%.2f".
        snprintf(format, sizeof format, "%%.%df", mod_integer_decimals(o->display_divisor));
        if (ImGui::SliderScalar("##integer", ImGuiDataType_Double, &value_shown, &lo, &hi, format,
                                ImGuiSliderFlags_AlwaysClamp)) {
            // Rounding is needed because the product can fall just short of the integer: 1.15 *
            // 100 is slightly below 115 in a double and truncation would store 114.
            edit.value = std::clamp(int64_t(std::llround(value_shown * divisor)), o->min, o->max);
            changed = true;
        }
        commit = ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
    } else {
        // The field with a minus and a plus button of one step. The buttons are drawn here rather than by
        // InputScalar, whose group trips 1.86's edit bookkeeping while the field is typed into.
        const float button = ImGui::GetFrameHeight(), gap = ImGui::GetStyle().ItemInnerSpacing.x;
        // Leaves room for both buttons and their gaps, so the whole group keeps the width set by
        // mod_option_control: 230 with buttons of 20 and gaps of 4 leaves 182 for the field.
        ImGui::SetNextItemWidth(std::max(1.0f, ImGui::CalcItemWidth() - 2 * (button + gap)));
        changed = ImGui::InputScalar("##integer", ImGuiDataType_S64, &edit.value, nullptr, nullptr, "%lld");
        // Has to be read before the buttons are drawn, because ImGui's item queries refer to the
        // last item submitted.
        commit = ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
        ImGui::SameLine(0, gap);
        if (ImGui::Button("-###integer_down", ImVec2(button, button))) {
            // The comparison comes before the subtraction because signed overflow is undefined.
            // The saturated result is brought into the option's range by the commit below.
            edit.value = edit.value < INT64_MIN + step ? INT64_MIN : edit.value - step;
            commit = true;
        }
        ImGui::SameLine(0, gap);
        if (ImGui::Button("+###integer_up", ImVec2(button, button))) {
            edit.value = edit.value > INT64_MAX - step ? INT64_MAX : edit.value + step;
            commit = true;
        }
    }
    if (!commit) return false;
    // With a range of 0 to 100 in steps of 10, a typed 47 becomes 40 and a typed 250 becomes 100.
    edit.value = mod_integer_commit(edit.value, o->min, o->max, step);
    snprintf(value, 128, "%lld", static_cast<long long>(edit.value));
    // Records the text about to be sent. If the provider keeps it, the next frame finds no
    // difference; if it refuses, its old text differs from this one and the edit is reloaded from
    // it.
    edit.source = value;
    return true;
}

// The fields of a page share one edit buffer, and `text_owner` holds the ID of the field being
// typed in. `value` changes only when an edit ends or Clear is pressed, not with each key.
ZuiModTextResult zui_mod_text_control(LauncherModsPage* page, const char* label, char* value, int capacity,
                                      bool browse_offered) {
    char(&s_text_edit)[128] = page->text_edit;
    uint32_t& s_text_owner = page->text_owner;
    const ImGuiID id = ImGui::GetID(label);
    // A field that does not own the buffer loads its own value before drawing. The owner must not
    // do so, or it would overwrite the text being typed.
    if (id != s_text_owner) snprintf(s_text_edit, sizeof s_text_edit, "%s", value);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttons = ImGui::CalcTextSize(T("Browse")).x + ImGui::CalcTextSize(T("Clear")).x +
                          4 * style.FramePadding.x + style.ItemSpacing.x;
    const float avail = ImGui::GetContentRegionAvail().x;
    // The buttons stay beside the field only if at least 96 remains for it; otherwise the field
    // gets the full row and the buttons go below.
    const bool beside = avail >= 96 + buttons + style.ItemSpacing.x;
    if (browse_offered) {
        const float field = beside ? avail - buttons - style.ItemSpacing.x : avail;
        // CalcItemWidth picks up the width requested by the caller, so making room for the buttons
        // can shrink the field but not widen it.
        ImGui::SetNextItemWidth(std::max(1.0f, std::min(field, ImGui::CalcItemWidth())));
    }
    ZuiModTextResult result{};
    ImGui::InputText(label, s_text_edit, sizeof s_text_edit);
    if (ImGui::IsItemActivated()) s_text_owner = id;
    // The owner check matters when the focus moves between fields: if the newly activated field
    // was drawn earlier in this frame, it already owns the buffer and must keep it.
    if (ImGui::IsItemDeactivated() && s_text_owner == id) s_text_owner = 0;
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        snprintf(value, size_t(capacity), "%s", s_text_edit);
        result.changed = true;
    }
    if (browse_offered) {
        if (beside) ImGui::SameLine();
        result.browse = ImGui::Button(T("Browse"));
        if (buttons <= avail) ImGui::SameLine();
        if (ImGui::Button(T("Clear"))) {
            // Runs after the edit was copied above, so Clear wins over an edit that ends in the
            // same frame.
            value[0] = 0;
            result.changed = true;
        }
    }
    return result;
}

// Does nothing for an option without a path descriptor. `done` receives the result of each write,
// so it can run twice: once for the pending edit and once for the chosen path.
void zui_mod_text_browse(const ZorvatLauncherCModProvider* provider, const char* package, const char* feature,
                         const char* option, const char* title, const ZuiModPick& pick,
                         const std::function<void(bool)>& done, const char* pending) {
    ZorvatLauncherCModBrowseDescriptor descriptor;
    if (!zorvat_launcher_get_mod_text_path_v1(provider, package, feature, option, &descriptor)) return;
    std::vector<std::string> patterns;
    // The count is held to 0 to 8 and each pattern to 64 bytes, so neither a wrong count nor an
    // unterminated pattern reads past those bounds.
    for (int i = 0; i < std::clamp(descriptor.pattern_count, 0, 8); ++i)
        patterns.emplace_back(descriptor.patterns[i], strnlen(descriptor.patterns[i], 64));
    // An edit committed in the frame of the click is written before the chooser opens, so it is not lost.
    if (pending) done(launcher_mod_text_path_set(provider, package, feature, option, pending) != 0);
    const std::string label(descriptor.title, strnlen(descriptor.title, sizeof descriptor.title));
    pick(title, patterns, label.c_str(),
         [provider, package = std::string(package ? package : ""),
          feature = std::string(feature ? feature : ""), option = std::string(option ? option : ""),
          done](const char* path) {
             // A cancelled chooser leaves the option as it is and does not call `done`.
             if (!path || !path[0]) return;
             done(launcher_mod_text_path_set(provider, package.c_str(), feature.c_str(), option.c_str(),
                                             path) != 0);
         });
}

bool draw_mod_text_option(LauncherModel* m, const char* package, const char* feature,
                          const ZorvatLauncherCModOption* o, char* value) {
    mod_option_control(o->label);
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // Called without a descriptor to write to, as a plain test of whether this option takes a path
    // and so gets the Browse and Clear buttons.
    const bool browse = zorvat_launcher_get_mod_text_path_v1(p, package, feature, o->option_id, nullptr) != 0;
    const ZuiModTextResult r = zui_mod_text_control(&m->mods_page, "##text", value, 128, browse);
    if (!r.browse) return r.changed;
    const ZuiModPick pick = [m](const char* title, const std::vector<std::string>& patterns,
                                const char* label, std::function<void(const char*)> on_pick) {
        ui_pick_file(m, title, patterns, label && label[0] ? label : nullptr, std::move(on_pick));
    };
    const std::function<void(bool)> done = [m](bool ok) {
        if (!ok)
            mod_note_error(m);
        else
            mod_refresh_bios(m);
    };
    // The typed text is passed along only if an edit ended in this frame; otherwise the chosen
    // path is the only write.
    zui_mod_text_browse(p, package, feature, o->option_id, o->label, pick, done, r.changed ? value : nullptr);
    // zui_mod_text_browse has already written any finished edit, so returning true would make
    // draw_mod_feature_option send it a second time.
    return false;
}

// Each widget writes its new text into the local `value` and reports a change; the call to the
// provider for that text is made once, at the end.
void draw_mod_feature_option(LauncherModel* m, const ZorvatLauncherCModFeature* f,
                             const ZorvatLauncherCModOption* o) {
    // The text and key-binding widgets keep their edits in the model's Mods page.
    if (!m || !f || !o) return;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    // The widgets use fixed names such as "##integer" and "##text", so the option ID is what tells
    // the rows of a feature apart.
    ImGui::PushID(o->option_id);
    char value[128];
    snprintf(value, sizeof value, "%s", o->value);
    if (o->read_only) ImGui::BeginDisabled();
    bool changed = false;
    const bool boolean = o->kind == 0;
    switch (o->kind) {
    case 0: {
        // Only the exact text "true" is on; "True" or "1" shows an empty box.
        bool on = strcmp(o->value, "true") == 0;
        const char* label = o->label;
        if (g_psx_compact_settings) {
            row_label_right(o->label, g_th, ImGui::GetFrameHeight());
            label = "##boolean";
        }
        if (ImGui::Checkbox(label, &on)) {
            snprintf(value, sizeof value, "%s", on ? "true" : "false");
            changed = true;
        }
        break;
    }
    case 1: changed = draw_choice(p, f, o, value); break;
    case 4: changed = draw_mod_binding_option(&m->mods_page.binding_capture, o, value); break;
    case 3: changed = draw_mod_text_option(m, f->package_id, f->feature_id, o, value); break;
    // Any kind not handled above is drawn as an integer.
    default: {
        const bool audio = strcmp(f->package_id, "psx.audio.low-latency") == 0 &&
                           strcmp(f->feature_id, "low-latency-audio") == 0 &&
                           strcmp(o->option_id, "target_ms") == 0;
        changed = draw_mod_integer_option(m, o, value, audio);
    }
    }
    // Taken before anything else is drawn, since the "(?)" mark below becomes the last item in
    // turn.
    const bool hovered = ImGui::IsItemHovered();
    if (o->read_only) ImGui::EndDisabled();
    if (o->description[0]) {
        if (hovered) help_tooltip(o->description);
        // The mark is drawn outside the disabled block, so the description of a read-only check
        // box can still be reached by hovering.
        if (boolean && !g_psx_compact_settings) {
            ImGui::SameLine();
            ImGui::TextDisabled("(?)");
            if (ImGui::IsItemHovered()) help_tooltip(o->description);
        }
    }
    if (changed && !o->read_only && p && p->feature_set_option) {
        // A refused value needs no undo here: the row is drawn from `o->value`, not from the local
        // copy.
        if (!p->feature_set_option(p->user, f->package_id, f->feature_id, o->option_id, value))
            mod_note_error(m);
        mod_refresh_bios(m);
    }
    ImGui::PopID();
}
