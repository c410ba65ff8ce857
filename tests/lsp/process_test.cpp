// zarnetplus-lsp as a child process over pipes, sent the events an editor
// sends about a workspace: files changed on disk, a keyword file made, the
// settings changed, programs that are a FIFO or a link to standard input,
// and memory running out. The server must keep answering through all of them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

// The sanitizer's shadow memory does not fit a bounded address space.
#if defined(__SANITIZE_ADDRESS__)
#define ZP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZP_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZP_ADDRESS_SANITIZER
#define ZP_ADDRESS_SANITIZER 0
#endif

namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

class server_process {
public:
    // Starts the server; `address_space` bytes, when given, bound its memory.
    explicit server_process(rlim_t address_space = 0) {
        ::signal(SIGPIPE, SIG_IGN);  // a server that died must fail the test, not end it
        int to_child[2], from_child[2];
        if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_child[0], 0);
            ::dup2(from_child[1], 1);
            if (address_space) {
                const rlimit limit{address_space, address_space};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execl(ZP_LSP_PROGRAM, ZP_LSP_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        to_ = to_child[1];
        from_ = from_child[0];
    }

    ~server_process() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ <= 0) return;
        // Its input ended: it ends by itself; one that does not is killed.
        for (int k = 0; k < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++k) std::this_thread::sleep_for(50ms);
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void send(const json& message) {
        const std::string body = message.dump();
        const std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        for (std::size_t at = 0; at < framed.size();) {
            const ssize_t put = ::write(to_, framed.data() + at, framed.size() - at);
            if (put <= 0) return;
            at += static_cast<std::size_t>(put);
        }
    }
    void notify(const std::string& method, json params) { send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}); }

    // The first message received that `match` accepts, waiting at most
    // `limit`; null when none comes or the server's output ends.
    json wait_for(const std::function<bool(const json&)>& match, std::chrono::milliseconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (auto k = received_.begin(); k != received_.end(); ++k)
                if (match(*k)) {
                    json found = std::move(*k);
                    received_.erase(k);
                    return found;
                }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(left)) return json();
        }
    }

    json request(const std::string& method, json params, std::chrono::milliseconds limit = 30s) {
        const int id = next_id_++;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
        return wait_for([id](const json& m) { return m.value("id", json()) == id; }, limit);
    }

    // Asks workspace/symbol for `query` until the answer has `count` symbols.
    bool symbols_become(const std::string& query, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            const json answer = request("workspace/symbol", {{"query", query}});
            if (!answer.contains("result")) return false;
            if (answer["result"].size() == count) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void initialize(const std::filesystem::path& folder, json options = json::object()) {
        const std::string uri = "file://" + folder.string();
        request("initialize", {{"capabilities", {{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}}},
                               {"workspaceFolders", {{{"uri", uri}, {"name", "w"}}}},
                               {"initializationOptions", std::move(options)}});
        notify("initialized", json::object());
    }

    bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    // Reads what comes within `limit` into whole messages; false at the end of the output.
    bool read_some(std::chrono::milliseconds limit) {
        pollfd ready{from_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return true;  // nothing yet
        char chunk[65536];
        const ssize_t got = ::read(from_, chunk, sizeof chunk);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        for (;;) {
            const std::size_t end = buffer_.find("\r\n\r\n");
            if (end == std::string::npos) break;
            const std::size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1, end));
            if (buffer_.size() < end + 4 + length) break;
            received_.push_back(json::parse(buffer_.substr(end + 4, length)));
            buffer_.erase(0, end + 4 + length);
        }
        return true;
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int next_id_ = 1;
    std::string buffer_;
    std::vector<json> received_;
};

struct workspace_folder {
    workspace_folder() {
        path = std::filesystem::temp_directory_path() /
               ("zp-lsp-process-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~workspace_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
        return uri_of(name);
    }
    std::string uri_of(const std::string& name) const { return "file://" + (path / name).string(); }
    std::filesystem::path path;
};

json changes(const std::string& uri, int type) { return {{"changes", {{{"uri", uri}, {"type", type}}}}}; }

// A program that is not open, analysed once, analysed again by each event
// that touches it: each event's analysis reads the text written before it.
TEST(LspProcess, AProgramNotOpenIsAnalysedAgainByEveryEventThatTouchesIt) {
    workspace_folder folder;
    const std::string program = folder.write("a.bas", "Sub First\n  n = 1\nEnd Sub\n");
    server_process server;
    server.initialize(folder.path);
    ASSERT_TRUE(server.symbols_become("First", 1));

    folder.write("a.bas", "Sub Second\n  n = 1\nEnd Sub\n");
    server.notify("workspace/didChangeWatchedFiles", changes(program, 2));
    ASSERT_TRUE(server.symbols_become("Second", 1)) << "a watched change";

    // Within one line, as the analysis before can be moved.
    folder.write("a.bas", "Sub Second\n  n =   1\nEnd Sub\n");
    server.notify("workspace/didChangeWatchedFiles", changes(program, 2));
    folder.write("a.bas", "Sub Third\n  n = 1\nEnd Sub\n");
    const std::string keywords = folder.write(".zarnetplus-keywords", "frob\n");
    server.notify("workspace/didChangeWatchedFiles", changes(keywords, 1));
    ASSERT_TRUE(server.symbols_become("Third", 1)) << "a keyword file made";

    folder.write("a.bas", "Sub Fourth\n  n = 1\nEnd Sub\n");
    server.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"keywords", {"inc"}}}}}}});
    ASSERT_TRUE(server.symbols_become("Fourth", 1)) << "a settings change";
    EXPECT_TRUE(server.running());
}

// Made after the first scan, announced by a watched "created" event: a
// FIFO with a writer and a link to the server's own standard input.
TEST(LspProcess, AProgramThatIsAFifoOrALinkToStandardInputIsNoProgram) {
    workspace_folder folder;
    const std::string good = folder.write("good.bas", "Sub Good\nEnd Sub\n");
    server_process server;
    server.initialize(folder.path);
    ASSERT_TRUE(server.symbols_become("Good", 1));

    const std::filesystem::path fifo = folder.path / "fifo.bas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // writes nothing: a reader would wait for ever
    ASSERT_GE(writer, 0);
    std::filesystem::create_symlink("/dev/stdin", folder.path / "stdin.bas");
    server.notify("workspace/didChangeWatchedFiles",
                  {{"changes", {{{"uri", folder.uri_of("fifo.bas")}, {"type", 1}}, {{"uri", folder.uri_of("stdin.bas")}, {"type", 1}}}}});
    // Every request answered, none read as a program's text.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(server.request("workspace/symbol", {{"query", "Good"}}, 10s).contains("result")) << k;
    folder.write("good.bas", "Sub Better\nEnd Sub\n");
    server.notify("workspace/didChangeWatchedFiles", changes(good, 2));
    EXPECT_TRUE(server.symbols_become("Better", 1)) << "the analysis goes on";
    ::close(writer);
}

// A program too big for the memory the server may have is left out with a
// message; the others are analysed and the server goes on.
TEST(LspProcess, MemoryRunningOutLeavesTheProgramOut) {
#if ZP_ADDRESS_SANITIZER
    GTEST_SKIP() << "under the address sanitizer";
#else
    workspace_folder folder;
    {
        std::ofstream big(folder.path / "big.bas", std::ios::binary);
        for (int k = 0; k < 600'000; ++k) big << "Sub Big" << k << "(a, b)\n  c" << k << " = a + b * d" << k << "\nEnd Sub\n";
    }
    folder.write("small.bas", "Sub Small\nEnd Sub\n");
    server_process server(rlim_t(800) << 20);
    server.initialize(folder.path);
    const json message = server.wait_for([](const json& m) { return m.value("method", "") == "window/showMessage"; });
    ASSERT_FALSE(message.is_null()) << "no message";
    EXPECT_EQ(message["params"]["message"], "out of memory while analysing " + (folder.path / "big.bas").string() + "; the program is left out");
    EXPECT_TRUE(server.symbols_become("Small", 1));
    EXPECT_TRUE(server.symbols_become("Big", 0));
    EXPECT_TRUE(server.running());
#endif
}

}  // namespace
