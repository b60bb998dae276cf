/* Input to screen update on one X window, seen from the X server: the pointer
   and the button are faked through XTest, and the Damage extension reports every
   drawing into the window. Both extensions' client libraries are opened at run
   time, so that only Xlib's headers are needed to build this.

     input_latency WINDOW steps X0 Y0 X1 Y1 N
         press at (X0, Y0), then N single moves towards (X1, Y1), each once the
         window has been quiet for 15 ms: ms from the move to the first update
     input_latency WINDOW burst X0 Y0 X1 Y1 N INTERVAL_US
         press, print "pressed" and wait for a line on standard input; N moves
         INTERVAL_US apart; once quiet print "moved ..." and wait for a line;
         release
     input_latency WINDOW hold X Y DX
         press at (X, Y), move DX pixels to the right (a drag has begun), print
         "holding" and wait for a line; release
     input_latency WINDOW click X Y QUIET_MS
         a click: ms to the first and the last update before QUIET_MS of quiet

   Coordinates are relative to the window. Every line printed is flushed. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The parts of XTest's and Damage's client interfaces used here. */
typedef XID Damage;
typedef struct {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
} DamageNotify;
enum { damageNotifyOffset = 0, damageRawRectangles = 0 };

static int (*fakeMotion)(Display*, int, int, int, unsigned long);
static int (*fakeButton)(Display*, unsigned int, Bool, unsigned long);
static Bool (*damageQuery)(Display*, int*, int*);
static Damage (*damageCreate)(Display*, Drawable, int);

static Display* d;
static int damageEvent;
/* Every update that collect sees, for a listing of them. */
enum { mostSeen = 64 };
static double seenAt[mostSeen];
static long seenArea[mostSeen];
static int seen = mostSeen; /* full: nothing is listed */
static int originX, originY;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void* symbol(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW);
    void* found = handle ? dlsym(handle, name) : NULL;
    if (!found) {
        fprintf(stderr, "cannot use %s from %s\n", name, library);
        exit(2);
    }
    return found;
}

/* Updates until `quiet` ms pass without one, or `limit` ms in all. Returns their
   number; *first and *last are absolute times or -1; *area sums their pixels. */
static int collect(double start, double quiet, double limit, double* first, double* last, long* area) {
    int count = 0;
    *first = *last = -1;
    *area = 0;
    struct pollfd connection = {ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != damageEvent) continue;
            DamageNotify* damage = (DamageNotify*)&event;
            double t = now();
            if (*first < 0) *first = t;
            *last = t;
            ++count;
            *area += (long)damage->area.width * damage->area.height;
            if (seen < mostSeen) {
                seenAt[seen] = t;
                seenArea[seen++] = (long)damage->area.width * damage->area.height;
            }
        }
        double t = now();
        if (*last >= 0 && t - *last >= quiet) break;
        if (t - start >= limit) break;
        double wait = *last >= 0 ? quiet - (t - *last) : limit - (t - start);
        poll(&connection, 1, wait < 1 ? 1 : (int)wait);
    }
    return count;
}

static void moveTo(int x, int y) {
    fakeMotion(d, -1, originX + x, originY + y, 0);
    XFlush(d);
}

static void button(Bool down) {
    fakeButton(d, 1, down, 0);
    XFlush(d);
}

static void settle(void) {
    double first, last;
    long area;
    collect(now(), 100, 1000, &first, &last, &area);
}

static void waitForLine(void) {
    char line[64];
    if (!fgets(line, sizeof line, stdin)) exit(3);
}

static int compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void steps(int x0, int y0, int x1, int y1, int n) {
    moveTo(x0, y0);
    settle();
    button(True);
    settle();
    double* latency = calloc((size_t)n, sizeof *latency);
    int updated = 0;
    for (int i = 1; i <= n; ++i) {
        double first, last, start = now();
        long area;
        moveTo(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        collect(start, 15, 1000, &first, &last, &area);
        if (first >= 0) latency[updated++] = first - start;
    }
    button(False);
    settle();
    qsort(latency, (size_t)updated, sizeof *latency, compare);
    if (updated == 0)
        printf("steps=%d updated=0\n", n);
    else
        printf("steps=%d updated=%d median=%.3f p10=%.3f p90=%.3f\n", n, updated, latency[updated / 2],
               latency[updated / 10], latency[updated * 9 / 10]);
    free(latency);
}

static void burst(int x0, int y0, int x1, int y1, int n, int intervalUs) {
    moveTo(x0, y0);
    settle();
    button(True);
    settle();
    printf("pressed\n");
    fflush(stdout);
    waitForLine();
    double start = now(), first, last;
    long area, areaSum = 0;
    int updates = 0;
    for (int i = 1; i <= n; ++i) {
        moveTo(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        double until = start + i * intervalUs / 1000.0;
        while (now() < until) {
            updates += collect(now(), until - now(), until - now(), &first, &last, &area);
            areaSum += area;
        }
    }
    updates += collect(now(), 50, 5000, &first, &last, &area);
    areaSum += area;
    printf("moved updates=%d pixels=%ld\n", updates, areaSum);
    fflush(stdout);
    waitForLine();
    button(False);
    settle();
}

static void hold(int x, int y, int dx) {
    moveTo(x, y);
    settle();
    button(True);
    settle();
    for (int i = 1; i <= dx; i += 2) moveTo(x + i, y);
    settle();
    printf("holding\n");
    fflush(stdout);
    waitForLine();
    button(False);
    settle();
}

static void click(int x, int y, double quiet) {
    moveTo(x, y);
    settle();
    double start = now(), first, last;
    long area;
    button(True);
    button(False);
    seen = 0;
    int count = collect(start, quiet, 5000, &first, &last, &area);
    char times[1024] = "";
    size_t used = 0;
    for (int i = 0; i < seen && used < sizeof times - 32; ++i)
        used += (size_t)snprintf(times + used, sizeof times - used, "%s%.2f:%ld", i ? "," : "",
                                 seenAt[i] - start, seenArea[i]);
    printf("click first=%.3f last=%.3f updates=%d pixels=%ld at=%s\n", first < 0 ? -1 : first - start,
           last < 0 ? -1 : last - start, count, area, times);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: input_latency WINDOW steps|burst|hold|click ...\n");
        return 2;
    }
    fakeMotion = symbol("libXtst.so.6", "XTestFakeMotionEvent");
    fakeButton = symbol("libXtst.so.6", "XTestFakeButtonEvent");
    damageQuery = symbol("libXdamage.so.1", "XDamageQueryExtension");
    damageCreate = symbol("libXdamage.so.1", "XDamageCreate");
    d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window window = strtoul(argv[1], NULL, 0), child;
    int errorBase;
    if (!damageQuery(d, &damageEvent, &errorBase)) return 2;
    damageEvent += damageNotifyOffset;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &originX, &originY, &child);
    damageCreate(d, window, damageRawRectangles);
    XSync(d, False);
    const char* mode = argv[2];
    int need = !strcmp(mode, "steps") ? 8 : !strcmp(mode, "burst") ? 9 : !strcmp(mode, "hold") ? 6 : 6;
    if (argc < need) return 2;
    if (!strcmp(mode, "steps"))
        steps(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[7]));
    else if (!strcmp(mode, "burst"))
        burst(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[7]), atoi(argv[8]));
    else if (!strcmp(mode, "hold"))
        hold(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    else if (!strcmp(mode, "click"))
        click(atoi(argv[3]), atoi(argv[4]), atof(argv[5]));
    else
        return 2;
    fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
