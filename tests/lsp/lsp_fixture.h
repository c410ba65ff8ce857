// An in-process language server for the protocol tests: requests go in as
// JSON, answers and notifications are collected, analyses are waited for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lsp/server.h"
#include "lsp/uri.h"

namespace zp::lsp {

class lsp_session {
public:
    // Requests wait for the analysis of the current text, so that what they
    // answer does not depend on the machine's speed.
    lsp_session() : state([this](const json& message) { sent.push_back(message); }) { state.brief_wait = state.analysis_wait; }

    // Sends one request and gives its whole response.
    json request(const std::string& method, json params = json::object()) {
        const int id = next_id++;
        handle_message(state, {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
        for (auto k = sent.begin(); k != sent.end(); ++k) {
            if (k->contains("id") && (*k)["id"] == id) {
                json answer = *k;
                sent.erase(k);
                return answer;
            }
        }
        ADD_FAILURE() << "no response to " << method;
        return json::object();
    }

    // The result of a request that must succeed.
    json result(const std::string& method, json params = json::object()) {
        const json answer = request(method, std::move(params));
        EXPECT_TRUE(answer.contains("result")) << method << ": " << answer.dump();
        return answer.value("result", json());
    }

    void notify(const std::string& method, json params) {
        handle_message(state, {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }

    void initialize(json params = {{"capabilities", json::object()}}) {
        result("initialize", std::move(params));
        notify("initialized", json::object());
    }

    void open(const std::string& uri, const std::string& text, int version = 1) {
        notify("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", version}, {"text", text}}}});
    }

    // Handles analyses until the document's diagnostics arrive; gives them.
    json diagnostics_of(const std::string& uri) {
        json found;
        run_events_until(
            state,
            [&] {
                for (auto k = sent.begin(); k != sent.end(); ++k) {
                    if (k->value("method", "") == "textDocument/publishDiagnostics" && (*k)["params"]["uri"] == uri) {
                        found = (*k)["params"]["diagnostics"];
                        sent.erase(k);
                        return true;
                    }
                }
                return false;
            },
            std::chrono::seconds(20));
        EXPECT_FALSE(found.is_null()) << "no diagnostics for " << uri;
        return found;
    }

    std::vector<json> sent;
    server state;
    int next_id = 1;
};

inline json at(const std::string& uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}};
}

// "uri-file line:start-end" of a location, with the file named by its last path part.
inline std::string where(const json& location) {
    const std::string uri = location.at("uri").get<std::string>();
    const json& range = location.at("range");
    return uri.substr(uri.rfind('/') + 1) + " " + std::to_string(range["start"]["line"].get<int>()) + ":" +
           std::to_string(range["start"]["character"].get<int>()) + "-" + std::to_string(range["end"]["character"].get<int>());
}

// "code/severity@line:character" of each diagnostic, sorted.
inline std::vector<std::string> described(const json& diagnostics) {
    std::vector<std::string> out;
    for (const json& d : diagnostics)
        out.push_back(d["code"].get<std::string>() + "/" + std::to_string(d["severity"].get<int>()) + "@" +
                      std::to_string(d["range"]["start"]["line"].get<int>()) + ":" + std::to_string(d["range"]["start"]["character"].get<int>()));
    std::sort(out.begin(), out.end());
    return out;
}

// where() of each location, sorted.
inline std::vector<std::string> locations(const json& result) {
    std::vector<std::string> out;
    for (const json& l : result) out.push_back(where(l));
    std::sort(out.begin(), out.end());
    return out;
}

// A folder of its own under the system's temporary folder, removed afterwards.
class temporary_folder {
public:
    temporary_folder() {
        path = std::filesystem::temp_directory_path() /
               ("zp-lsp-test-" + std::to_string(std::hash<std::string>{}(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~temporary_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
        return uri_of(name);
    }
    std::string uri_of(const std::string& name) const {
        return uri_of_path(utf16_from_utf8((path / name).generic_string()));
    }
    std::filesystem::path path;
};

}  // namespace zp::lsp
