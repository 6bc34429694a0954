// The settings file and the binding texts, for checks from outside:
//   settings_probe default | read FILE | key TEXT | pad TEXT | keytext CODE | padtext CODE | hint KEY PAD
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/settings/cyc_settings.h"

namespace {

int usage() {
    std::fputs(
        "usage: settings_probe default | read FILE | key TEXT | pad TEXT | keytext CODE | padtext CODE | "
        "hint KEY PAD\n",
        stderr);
    // Code 2 marks a wrong command line, and 1 a settings file that could not be opened or
    // written.
    return 2;
}

int32_t number(const char* text) {
    // Text that does not start with a number counts as 0, and anything after the digits is
    // ignored.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* command = argv[1];
    char text[512];
    if (std::strcmp(command, "default") == 0 || (std::strcmp(command, "read") == 0 && argc == 3)) {
        CycSettings settings;
        // The defaults go in before the file is read, so no field is left uninitialized.
        cyc_settings_default(&settings);
        if (argc == 3 && !cyc_settings_load(&settings, argv[2], stderr, nullptr)) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        return cyc_settings_write(&settings, stdout, nullptr) ? 0 : 1;
    }
    if ((std::strcmp(command, "key") == 0 || std::strcmp(command, "pad") == 0) && argc == 3) {
        int32_t code = 0;
        // The test above leaves only "key" and "pad", so the first letter is enough to tell them
        // apart.
        const int read = command[0] == 'k' ? cyc_key_parse(argv[2], &code) : cyc_pad_parse(argv[2], &code);
        if (read)
            std::printf("%d\n", code);
        else
            std::puts("refused");
        // A refused text is a valid answer, so the caller must read the output and not the exit
        // code.
        return 0;
    }
    if (std::strcmp(command, "keytext") == 0 && argc == 3) {
        cyc_key_text(number(argv[2]), text, sizeof text);
    } else if (std::strcmp(command, "padtext") == 0 && argc == 3) {
        cyc_pad_text(number(argv[2]), text, sizeof text);
    } else if (std::strcmp(command, "hint") == 0 && argc == 4) {
        const CycBinding binding = {number(argv[2]), number(argv[3])};
        cyc_binding_hint(&binding, text, sizeof text);
    } else {
        return usage();
    }
    // Reached by the three text commands alone, each of which has filled the buffer.
    std::puts(text);
    return 0;
}
