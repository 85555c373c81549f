// mapwait: starts a program and measures how long it takes until its first window is mapped
// on the X display, and the program's peak resident memory at that moment.
//
//   mapwait <runs> <label> <program> [args...]   (several label/program groups separated by "--")
//
// The groups are run interleaved (A B B A A B ...) so that drift of the machine's speed, and the
// cost of starting right after another program, hit every group alike. Prints one line per
// group: median milliseconds and median peak RSS in KiB.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Group
{
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> millis;
    std::vector<long> peakKiB;
};

long peakRssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

template<typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T() : v[v.size() / 2];
}

bool runOnce(xcb_connection_t *conn, Group &group)
{
    using clock = std::chrono::steady_clock;
    std::vector<char *> args;
    for (auto &a : group.argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    // Drain anything left over from an earlier run.
    while (xcb_generic_event_t *e = xcb_poll_for_event(conn))
        std::free(e);

    const auto start = clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(args[0], args.data());
        _exit(127);
    }
    bool mapped = false;
    while (!mapped) {
        xcb_generic_event_t *e = xcb_wait_for_event(conn);
        if (!e)
            break;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            mapped = !map->override_redirect;
        }
        std::free(e);
    }
    const auto end = clock::now();
    const long peak = peakRssKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!mapped || peak < 0)
        return false;
    group.millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    group.peakKiB.push_back(peak);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapwait <runs> <label> <program> [args...] [-- <label> <program> ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Group> groups;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 || groups.empty()) {
            if (std::strcmp(argv[i], "--") == 0)
                ++i;
            if (i + 1 >= argc)
                break;
            groups.push_back({argv[i], {}, {}, {}});
            continue;
        }
        groups.back().argv.push_back(argv[i]);
    }

    xcb_connection_t *conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "mapwait: cannot open the X display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);

    for (int r = 0; r < runs; ++r) {
        // Every other round runs the groups in reverse (A B B A ...): a start right after another
        // program's is slower, and always coming second would count that against one group.
        for (std::size_t n = 0; n < groups.size(); ++n) {
            Group &g = groups[r % 2 == 0 ? n : groups.size() - 1 - n];
            if (!runOnce(conn, g)) {
                std::fprintf(stderr, "mapwait: %s did not map a window\n", g.label.c_str());
                return 1;
            }
        }
    }
    for (const auto &g : groups)
        std::printf("%-12s map %8.1f ms   peak RSS %7ld KiB   (median of %d)\n", g.label.c_str(),
                    median(g.millis), median(g.peakKiB), runs);
    xcb_disconnect(conn);
    return 0;
}
