// fullscreen_wm COMMAND [ARGUMENT...]: a window manager of the least kind for an X server of tests' own
// (tools/with_xvfb.sh), which has none. It maps and configures windows as they ask and gives a window that
// asks for fullscreen (_NET_WM_STATE_FULLSCREEN, as SDL does for SDL_WINDOW_FULLSCREEN_DESKTOP) the whole
// screen, and its own size back when it leaves. It runs COMMAND and ends with its exit status; 2 when it
// cannot be the display's window manager.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

// Set by on_error and read once by main, after the XSync that brings in any refusal.
bool s_refused = false;

// Replaces Xlib's default handler, which ends the process on any protocol error. Requests are
// asynchronous, so a window can vanish before one that names it is carried out.
int on_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) s_refused = true;
    return 0; // a window gone between two requests is no fault here
}

// A window is in fullscreen exactly when it has an entry in restore, so the map is both the state
// and the geometry to go back to.
struct Manager {
    Display* display;
    Window root;
    Atom state, fullscreen;
    std::map<Window, XWindowAttributes> restore; // the windows in fullscreen and their sizes before

    // Reads the state a window set on itself, at most 16 atoms. Without the property count stays 0
    // and the answer is false.
    bool is_fullscreen_requested(Window window) const {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool wanted = false;
        if (XGetWindowProperty(display, window, state, 0, 16, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            // Xlib hands over format 32 items as longs, whatever their size on the wire, which is
            // why they can be read as an array of Atom.
            for (unsigned long i = 0; i < count; ++i)
                wanted = wanted || reinterpret_cast<Atom*>(data)[i] == fullscreen;
            XFree(data);
        }
        return wanted;
    }

    void set_fullscreen(Window window, bool on) {
        // Repeated requests must stop here: a second "on" would record the screen's size as the
        // one to restore, and an "off" without an entry would shrink the window to zeros.
        if (on == (restore.count(window) != 0)) return;
        if (on) {
            XWindowAttributes before;
            if (!XGetWindowAttributes(display, window, &before)) return;
            restore[window] = before;
            const Screen* screen = DefaultScreenOfDisplay(display);
            XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                              static_cast<unsigned>(HeightOfScreen(screen)));
            // The property is how the program learns that its request was granted. Replacing it
            // leaves fullscreen as the only state listed.
            XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&fullscreen), 1);
        } else {
            // Copied, because the erase below destroys the entry.
            const XWindowAttributes before = restore[window];
            restore.erase(window);
            XMoveResizeWindow(display, window, before.x, before.y, static_cast<unsigned>(before.width),
                              static_cast<unsigned>(before.height));
            XDeleteProperty(display, window, state);
        }
    }

    void handle(const XEvent& event) {
        switch (event.type) {
        case MapRequest:
            // A window not yet mapped asks through its property instead of a message. Resizing it
            // before XMapWindow lets it appear at full size at once.
            if (is_fullscreen_requested(event.xmaprequest.window))
                set_fullscreen(event.xmaprequest.window, true);
            XMapWindow(display, event.xmaprequest.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            if (restore.count(request.window)) break; // a fullscreen window keeps the screen
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            // value_mask names the fields the program really asked for; the server ignores the
            // others copied above.
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            break;
        }
        case ClientMessage: {
            const XClientMessageEvent& message = event.xclient;
            if (message.message_type != state || message.format != 32) break;
            const long action = message.data.l[0]; // 0 remove, 1 add, 2 toggle
            // One message may change two states, so fullscreen can be in either slot.
            if (static_cast<Atom>(message.data.l[1]) != fullscreen &&
                static_cast<Atom>(message.data.l[2]) != fullscreen)
                break;
            // Toggle turns on only a window without an entry in restore; otherwise 1 means on and
            // any other action off.
            const bool on = action == 2 ? restore.count(message.window) == 0 : action == 1;
            set_fullscreen(message.window, on);
            break;
        }
        // The server may hand out an id again, and a stale entry would make the new window count
        // as fullscreen.
        case DestroyNotify: restore.erase(event.xdestroywindow.window); break;
        default: break;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: fullscreen_wm COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("fullscreen_wm: no display\n", stderr);
        return 2;
    }
    // Must precede XSelectInput, whose refusal would otherwise reach the default handler and end
    // the program there.
    XSetErrorHandler(on_error);
    Manager m{display,
              DefaultRootWindow(display),
              XInternAtom(display, "_NET_WM_STATE", False),
              XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
              {}};
    // The server lets a single client select redirection on the root window and answers any other
    // with BadAccess. The notify mask brings the DestroyNotify events that clean up restore.
    XSelectInput(display, m.root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Waits until the server has dealt with the request, so that s_refused is final when tested.
    XSync(display, False);
    if (s_refused) {
        std::fputs("fullscreen_wm: the display has a window manager already\n", stderr);
        return 2;
    }
    // What it supports, where programs look for it.
    const Window check = XCreateSimpleWindow(display, m.root, 0, 0, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // By convention the root names the check window and that window names itself, which proves
    // that the manager is still alive and the property no leftover.
    for (Window on : {m.root, check})
        XChangeProperty(display, on, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    const Atom supported[] = {m.state, m.fullscreen};
    XChangeProperty(display, m.root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
    // The properties must stand before COMMAND starts, as it may look for them straight away.
    XSync(display, False);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("fullscreen_wm: exec");
        // _exit skips the exit handlers and stdio buffers inherited from the parent; 127 is what
        // shells return for a command they cannot run.
        _exit(127);
    }
    int status = 0;
    // waitpid gives 0 while the child runs, so each round serves the waiting events and then
    // sleeps briefly.
    while (waitpid(child, &status, WNOHANG) == 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            m.handle(event);
        }
        // select does not send Xlib's buffered requests, so without this the answers to the events
        // could stay in the queue.
        XFlush(display);
        fd_set read;
        FD_ZERO(&read);
        FD_SET(ConnectionNumber(display), &read);
        // 20 ms at most: an X event ends the wait early, but the child's exit does not touch this
        // descriptor and is noticed only by the next waitpid.
        timeval wait{0, 20000};
        select(ConnectionNumber(display) + 1, &read, nullptr, nullptr, &wait);
    }
    XCloseDisplay(display);
    // As in shells, a child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
