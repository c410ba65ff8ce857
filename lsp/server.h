// The language server's state and its handling of incoming messages: the
// life cycle, the open documents and their analyses, the dispatch of
// requests to their handlers, and the diagnostics sent after each analysis.
// Everything here runs on one thread; only the analysis runs beside it and
// reports through the event queue.
//
// lsp/ is a front end on files/ and analysis/, beside cli/: it presents the
// model over the protocol and re-derives nothing the analysis knows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "lsp/analysis_worker.h"
#include "lsp/diagnostics.h"
#include "lsp/protocol.h"
#include "lsp/settings.h"
#include "lsp/workspace_index.h"

namespace zp::lsp {

// What the main loop takes in turn: a message body or framing problem from
// the client, an analysis that finished or a program left without one, or
// the end of the input.
struct server_event {
    enum class kind { message, framing_problem, analysed, out_of_memory, past_workspace_limit, workspace_scanned, input_ended } what;
    std::string data;
};

class event_queue {
public:
    void push(server_event event);
    // The next event, waiting up to `limit` for one.
    std::optional<server_event> pop(std::chrono::milliseconds limit);
    // The first event that the analysis thread sent (an analysis or a scan
    // finished), waiting up to `limit`; the client's messages stay queued in order.
    std::optional<server_event> pop_analysis_event(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<server_event> events_;
};

struct open_document {
    document_text content;
    long long version = 0;   // the client's
    long long revision = 0;  // the server's, unique across documents
    // The edits of the text since revision `edits_from`, oldest first.
    std::vector<recorded_edit> edits;
    long long edits_from = 0;
    // Larger than the server's source limit: not analysed, requests about it fail.
    bool oversized = false;
};

struct server {
    explicit server(std::function<void(const json&)> send);

    std::function<void(const json&)> send;
    // Sends a message written as JSON text already; when not set, the text
    // goes to `send` as JSON.
    std::function<void(std::string)> send_serialized;
    // The built-in keywords and those of `initializationOptions.keywords`;
    // each analysis adds the keyword file found for its document.
    keyword_list keywords;
    event_queue events;
    bool initialized = false, shut_down = false, exited = false;
    position_encoding encoding = position_encoding::utf16;
    diagnostic_severities severities = default_severities();
    // The folders, besides each document's own, that includes may come from:
    // the workspace folders and the `includeRoots` of the settings.
    std::vector<text> include_roots;
    std::vector<text> workspace_roots, configured_roots;
    std::map<std::string, open_document> documents;
    workspace_state workspace;
    // The settings, and the keywords with those of `settings.keywords`
    // (null while the settings have never changed).
    server_settings settings;
    std::shared_ptr<const keyword_list> settings_keywords;
    // The client answers workspace/configuration; the id of the request whose answer is awaited.
    bool configuration_supported = false;
    // The client watches files for the server when asked to.
    bool watching_supported = false;
    std::string configuration_request;
    long long next_revision = 1;
    // For each document: the semantic tokens answered last, as sent, and
    // their result id, which a delta request names.
    struct sent_tokens {
        std::string result_id;
        std::vector<std::uint32_t> data;
    };
    std::map<std::string, sent_tokens> sent_semantic_tokens;
    long long next_tokens_result = 1;
    // For each analysed document: the files whose diagnostics it published last.
    std::map<std::string, std::set<std::string>> published;
    // For each analysed document: the keyword-file messages sent last.
    std::map<std::string, std::vector<text>> keyword_warnings;
    // Programs left without an analysis since they were last scheduled: memory
    // ran out (told at once), or the workspace's programs reached the limit of
    // the settings (told together once the analyses are done).
    std::map<std::string, analysis_outcome> left_out;
    std::set<std::string> left_out_untold;
    std::size_t analysis_events = 0;  // the events of finished jobs handled
    // The programs whose whole text is too large to analyse, told so once.
    std::set<std::string> told_failures;
    // Analyses found stale when they finished, by document, since its last change.
    std::map<std::string, int> stale_analyses;
    // How long a request waits for the analysis of the text it is about;
    // most requests wait only `brief_wait` and then take the analysis before,
    // their positions moved across the edits made since.
    std::chrono::milliseconds analysis_wait{10000};
    std::chrono::milliseconds brief_wait{30};
    // The brief waits spent, and the texts each root's last one ran out on
    // (the revision counter then): the requests queued behind a change wait
    // once between them, not each in turn.
    int brief_waits = 0;
    std::map<std::string, long long> brief_wait_spent;
    // The analysis before moved to the current texts, made once for the
    // requests that come while the current one runs.
    std::shared_ptr<const program_snapshot> moved;
    long long moved_at = 0;  // the revision counter it was moved at
    // Documents of more characters than this are not analysed.
    std::size_t source_limit = max_program_characters;
    analysis_worker worker;  // last: it is stopped before the rest goes
};

void send_text(server& state, std::string message);
// One message body from the client, answered through `send`.
void handle_body(server& state, std::string body);
void handle_message(server& state, const json& message);
void handle_framing_problem(server& state, const std::string& problem);
// Publishes the diagnostics of a finished analysis.
void handle_analysed(server& state, const std::string& uri);
// An event of the analysis thread: an analysis finished, a program left out, a scan done.
void handle_analysis_event(server& state, const server_event& event);
// A program the analysis left out: memory ran out or the workspace's limit was reached.
void handle_left_out(server& state, const std::string& uri, analysis_outcome why);
// Tells the client in one message which programs the workspace's limit left
// out, once no analysis is waiting or running and every one's event is handled.
void tell_left_out(server& state);
// Analyses every program again, no earlier analysis standing in (the settings changed).
void reanalyse_all(server& state);
// Analyses a program (an open document or one of the workspace) again.
void reanalyse_program(server& state, const std::string& uri);
// Drops a program of the workspace that is gone from disk, with what it
// published; the open files it answered are analysed without it.
void forget_program(server& state, const std::string& uri);
// Takes in the programs a scan of the workspace found.
void handle_workspace_scanned(server& state, const std::string& data);
// Handles every event as it comes until `done` holds or `limit` passes; a
// test's stand-in for the main loop.
void run_events_until(server& state, const std::function<bool()>& done, std::chrono::milliseconds limit);
// The exit status: 0 after shutdown and exit, 1 when the client went without shutdown.
int exit_status(const server& state);

// True while a scan of the workspace runs or a program it found has never
// been analysed: the programs that include a file are not all known yet.
bool workspace_pending(const server& state);
// Waits, handling the analyses as they finish, until the workspace is no
// longer pending; past the `workspaceWaitMs` setting the request fails
// (RequestFailed) saying that the workspace is still being read.
void await_workspace(server& state);

// The analysis a request about `uri` is answered from: of the program that
// includes it, or of the document itself; current with the open texts.
// With `moved_ok`, an older analysis may stand in after `brief_wait`.
std::shared_ptr<const program_snapshot> snapshot_for(server& state, const std::string& uri, bool moved_ok = false);
// The same for the program of `root`, an open document or a workspace program.
std::shared_ptr<const program_snapshot> snapshot_of_root(server& state, const std::string& root, bool moved_ok = false);
const open_document& document_of(const server& state, const json& params);

}  // namespace zp::lsp
