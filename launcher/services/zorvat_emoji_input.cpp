// The edit callback of text fields that hold display text: an emoji typed or pasted becomes its sprite at
// once, and the cursor stays after the same characters.
#include <cstring>

#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/imgui_compat.h"

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
    if (!data || data->EventFlag != kImGuiCompatCallbackEdit) return 0;
    char plain[1024], display[1024];
    emoji_restore(data->Buf, plain);
    emoji_display(plain, display, sizeof display);
    size_t length = strlen(display);
    if (strcmp(display, data->Buf) == 0 || length >= size_t(data->BufSize)) return 0;

    size_t before = size_t(data->CursorPos);
    if (before > size_t(data->BufTextLen)) before = size_t(data->BufTextLen);
    if (before > 1023) before = 1023;
    char head[1024], head_plain[1024], head_display[1024];
    memcpy(head, data->Buf, before);
    head[before] = 0;
    emoji_restore(head, head_plain);
    emoji_display(head_plain, head_display, sizeof head_display);
    int cursor = int(strlen(head_display));

    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, display);
    data->CursorPos = data->SelectionStart = data->SelectionEnd = cursor;
    return 0;
}
