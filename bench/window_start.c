/* The start clock of bench/peers_bench.py: starts a program and times, from the
   fork, until its first top-level window maps and (with a colour given) until
   that window shows the colour at the pixel the benchmark looks at. It waits on
   the X connection for the map instead of polling, and reads the pixel every
   quarter millisecond, so that its own measuring adds next to nothing to either
   figure.

     window_start COLOUR|- PROGRAM [ARGUMENTS...]

   Prints "PID MAP_MS DRAWN_MS WINDOW" (DRAWN_MS -1 without a colour or when the
   colour never shows, MAP_MS -1 and WINDOW 0 when no window maps within a
   minute), then waits for the
   program to end (the caller ends it by its PID) and exits with 0, or 1 when the
   program could not be started or timed. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const double limitMs = 60000.0;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The first top-level window of any client that maps with a size above 1 x 1. */
static Window awaitMap(Display* display, pid_t child, double start) {
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (nowMs() - start < limitMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width > 1 &&
                attributes.height > 1)
                return event.xmap.window;
        }
        if (waitpid(child, NULL, WNOHANG) == child) return 0;
        poll(&connection, 1, 5);
    }
    return 0;
}

static int showsColour(Display* display, Window window, unsigned long colour) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, attributes.width / 50 + 2, attributes.height / 50 + 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel == colour;
}

static int ignoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0; /* a window that is gone again reads as not drawn */
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: window_start COLOUR|- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int wantColour = strcmp(argv[1], "-") != 0;
    unsigned long colour = wantColour ? strtoul(argv[1], NULL, 16) : 0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_start: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    double start = nowMs();
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0) return 1;

    double mapMs = -1, drawnMs = -1;
    Window window = awaitMap(display, child, start);
    if (window) {
        mapMs = nowMs() - start;
        while (wantColour && nowMs() - start < limitMs) {
            if (showsColour(display, window, colour)) {
                drawnMs = nowMs() - start;
                break;
            }
            usleep(250);
        }
    }
    printf("%d %.2f %.2f %lu\n", (int)child, mapMs, drawnMs, (unsigned long)window);
    fflush(stdout);
    XCloseDisplay(display);
    if (!window) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return window ? 0 : 1;
}
