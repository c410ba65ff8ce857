// zarnetplus-lsp.exe as a child process over pipes, under Wine: initialize,
// open a document, ask for a definition, shut down and exit.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using json = nlohmann::json;

// Starts a program with its standard input and output on two pipes and exchanges framed JSON
// messages with it. Callers check started() first, then pair send with answer. exit_code comes
// last, because it closes the pipe that send writes to.
class child_server {
public:
    explicit child_server(const std::wstring& program) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        HANDLE child_in = nullptr, child_out = nullptr;
        if (!CreatePipe(&child_in, &to_child_, &inherit, 0) || !CreatePipe(&from_child_, &child_out, &inherit, 0)) return;
        // Both ends of each pipe are created inheritable. The parent's ends must not reach the
        // child: holding a write handle to its own input, it would see no end of file when
        // exit_code closes to_child_.
        SetHandleInformation(to_child_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(from_child_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_in;
        startup.hStdOutput = child_out;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // The quotes keep a path with spaces in one piece, and the string is a local variable
        // because CreateProcessW may write into the command line it is given.
        std::wstring command = L"\"" + program + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
        // The child has its own copies by now. If child_out stayed open here, the pipe would not
        // count as broken after the child ends, and answer would wait out its full 30 seconds.
        CloseHandle(child_in);
        CloseHandle(child_out);
    }
    ~child_server() {
        if (started_) {
            // A timeout of zero just asks whether the child has ended. One still running, say
            // after a failed assertion, is terminated so that it does not outlive the test.
            if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        if (to_child_) CloseHandle(to_child_);
        if (from_child_) CloseHandle(from_child_);
    }

    bool started() const { return started_; }

    void send(const json& message) {
        const std::string body = message.dump();
        const std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        DWORD written = 0;
        WriteFile(to_child_, framed.data(), static_cast<DWORD>(framed.size()), &written, nullptr);
    }

    // The next message with the given id, waiting at most 30 seconds.
    json answer(int id) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Messages with another id, or with none such as notifications, are taken from the
            // buffer and dropped. Answers therefore have to be asked for in the order in which
            // they arrive.
            while (std::optional<json> message = take_message()) {
                if (message->contains("id") && (*message)["id"] == id) return *message;
            }
            DWORD available = 0;
            // Peeking returns at once, while ReadFile on an empty pipe would block past the
            // deadline. It fails when the child's end is closed and nothing is left to read, which
            // ends the wait early with a null json.
            if (!PeekNamedPipe(from_child_, nullptr, 0, nullptr, &available, nullptr)) break;
            if (available == 0) {
                Sleep(10);
                continue;
            }
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!ReadFile(from_child_, chunk.data(), available, &got, nullptr)) break;
            buffer_.append(chunk, 0, got);
        }
        return json();
    }

    // The exit code, waiting at most 30 seconds; -1 when it does not end.
    long exit_code() {
        // Closing the pipe gives the child end of file on its input. The handle is then set to
        // null so that the destructor does not close it again.
        CloseHandle(to_child_);
        to_child_ = nullptr;
        if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    std::optional<json> take_message() {
        const std::size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        // With "Content-Length: 52" the colon is at 14 and the blank line at 18, so the body
        // starts at 22 and the message is complete at 74 bytes. The number is read after the first
        // colon, so this header has to come first.
        const std::size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1, end));
        if (buffer_.size() < end + 4 + length) return std::nullopt;
        json message = json::parse(buffer_.substr(end + 4, length));
        // Bytes after the body stay, since one read may bring the start of the next message too.
        buffer_.erase(0, end + 4 + length);
        return message;
    }

    HANDLE to_child_ = nullptr, from_child_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    std::string buffer_;
};

// Set by main before the tests run, as a TEST body takes no arguments.
std::wstring server_program;

TEST(WineSmoke, InitializeOpenDefinitionShutdown) {
    child_server server(server_program);
    ASSERT_TRUE(server.started());
    server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
    EXPECT_EQ(server.answer(1)["result"]["capabilities"]["definitionProvider"], true);
    server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    const std::string uri = "file:///C:/smoke/program.bas";
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1},
                                               {"text", "Sub Greet(who)\r\n  Print who\r\nEnd Sub\r\nGreet 1\r\n"}}}}}});
    server.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/definition"},
                 {"params", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 3}, {"character", 2}}}}}});
    const json definition = server.answer(2);
    EXPECT_EQ(definition["result"]["uri"], uri) << definition.dump();
    EXPECT_EQ(definition["result"]["range"]["start"], (json{{"line", 0}, {"character", 4}})) << definition.dump();
    server.send({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}});
    EXPECT_TRUE(server.answer(3).contains("result"));
    // The protocol has a server exit with 0 only if shutdown came before exit, so the code checked
    // next also covers that order.
    server.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    EXPECT_EQ(server.exit_code(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so the two arguments left are
    // this program and the server's path.
    if (argc != 2) {
        std::fprintf(stderr, "usage: lsp_wine_smoke_test SERVER_EXE\n");
        return 2;
    }
    const std::string program = argv[1];
    server_program.assign(program.begin(), program.end());
    return RUN_ALL_TESTS();
}
