// Preloaded into the tests of the address-sanitizer build (CMakePresets.json): a library opened at run time
// stays mapped until the process ends. GL's driver, which the window's display opens and closes again,
// keeps allocations of its own to the end; unmapped, the leak checker no longer sees the globals that hold
// them and reports them with stacks it cannot name. Built without the sanitizers, so that the X server and
// the scripts the tests start can load it too.
extern "C" int dlclose(void*) {
    return 0;
}
