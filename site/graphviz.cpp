// Running dot: the graph written to its standard input while its output is
// read, so that neither side waits for the other on a full pipe.

#include "site/graphviz.h"

#include "site/svg_sanitiser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// Turns DOT text into an SVG element by way of a child process. draw_svg opens three pipes, spawns
// the program on their far ends, serves our ends from one poll loop and then reaps the child, with
// one deadline over both stages. What came back is cut down by svg_element and passed through
// sanitised_svg. The result carries either a drawing or a failure text.
extern char** environ;

namespace zp {

namespace {

// An end at -1 is not open. Both start so, which lets a set-up that failed halfway hand all its
// ends to close_fd.
struct pipe_pair {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        // Close-on-exec keeps the pipe ends out of the child except for the copies that adddup2
        // makes. If the child inherited the write end of its own input, it would never see the end
        // of the graph.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
};

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// What follows the prolog: from "<svg" to the end.
std::string svg_element(const std::string& output) {
    const std::size_t start = output.find("<svg");
    if (start == std::string::npos) return {};
    std::string svg = output.substr(start);
    while (!svg.empty() && (svg.back() == '\n' || svg.back() == '\r')) svg.pop_back();
    return svg;
}

}  // namespace

drawn_graph draw_svg(std::string_view dot, const char* program, int seconds, graph_layout layout) {
    drawn_graph result;
    pipe_pair input, output, errors;
    if (!input.open() || !output.open() || !errors.open()) {
        // The message is made before the closing calls, which could change errno.
        result.failure = std::string("could not make a pipe: ") + std::strerror(errno);
        close_fd(input.read), close_fd(input.write), close_fd(output.read), close_fd(output.write);
        close_fd(errors.read), close_fd(errors.write);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, errors.write, 2);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>("-Tsvg"),
                          const_cast<char*>(layout == graph_layout::layered ? "-Kdot" : "-Ksfdp"), nullptr};
    // A process group of its own, so that stopping it stops whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is why kill(-child) reaches
    // it.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its copies by now. While we held output.write or errors.write open, the reads
    // below would never reach end of file.
    close_fd(input.read), close_fd(output.write), close_fd(errors.write);
    if (spawned != 0) {
        close_fd(input.write), close_fd(output.read), close_fd(errors.read);
        // posix_spawnp returns the error number and does not report it through errno.
        result.missing = spawned == ENOENT;
        result.failure = std::string(program) + " could not be run: " + std::strerror(spawned);
        return result;
    }
    // A child that ends early must not end us with SIGPIPE.
    struct sigaction ignore {}, previous {};
    // Set after the spawn, since an ignored signal stays ignored across exec and the program would
    // inherit it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);

    std::string out, err;
    std::size_t written = 0;
    // Without this, a write larger than the room left in the pipe would block us while the child
    // may itself be blocked on a full output pipe.
    fcntl(input.write, F_SETFL, O_NONBLOCK);
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool too_slow = false;
    // Input the child has not read does not keep the loop going: it ends once both output pipes
    // are closed.
    while (output.read >= 0 || errors.read >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            too_slow = true;
            kill(-child, SIGKILL);
            break;
        }
        pollfd fds[3];
        nfds_t n = 0;
        if (input.write >= 0) fds[n++] = {input.write, POLLOUT, 0};
        if (output.read >= 0) fds[n++] = {output.read, POLLIN, 0};
        if (errors.read >= 0) fds[n++] = {errors.read, POLLIN, 0};
        if (poll(fds, n, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == input.write) {
                const ssize_t w = write(input.write, dot.data() + written, dot.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if (w < 0 && errno != EAGAIN && errno != EINTR) written = dot.size();  // the child stopped reading
                // Closing tells the child that the graph is complete. An empty graph gets here
                // too, through a write of 0 bytes.
                if (written == dot.size()) close_fd(input.write);
            } else {
                // A reference, so that close_fd sets the pipe's own field to -1 and the next round
                // leaves it out of poll.
                int& fd = fds[k].fd == output.read ? output.read : errors.read;
                std::string& into = fds[k].fd == output.read ? out : err;
                const ssize_t r = read(fd, buffer, sizeof buffer);
                if (r > 0) into.append(buffer, static_cast<std::size_t>(r));
                else if (r == 0 || (errno != EINTR && errno != EAGAIN)) close_fd(fd);
            }
        }
    }
    close_fd(input.write), close_fd(output.read), close_fd(errors.read);
    // A dot that closed its pipes may still run: the deadline holds for the process too.
    int status = 0;
    for (;;) {
        // After a kill the wait may block, as SIGKILL cannot be caught. Before that, WNOHANG lets
        // the deadline be checked about every 10 ms.
        const pid_t ended = waitpid(child, &status, too_slow ? 0 : WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) break;
        if (ended == 0 && std::chrono::steady_clock::now() >= deadline) {
            too_slow = true;
            kill(-child, SIGKILL);
        } else if (ended == 0) {
            poll(nullptr, 0, 10);
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
    if (too_slow) {
        result.failure = std::string(program) + " took longer than " + std::to_string(seconds) + " s and was stopped";
        return result;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        result.failure = std::string(program) + " failed" + (err.empty() ? std::string() : ": " + err);
        return result;
    }
    result.svg = sanitised_svg(svg_element(out));
    if (result.svg.empty()) result.failure = std::string(program) + " wrote no SVG drawing";
    return result;
}

}  // namespace zp
