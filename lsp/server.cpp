// The life cycle, the document notifications, the dispatch of requests and
// the publishing of diagnostics.

#include "lsp/server.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "lsp/configuration.h"
#include "lsp/features.h"
#include "lsp/include_roots.h"
#include "lsp/program_graph.h"
#include "lsp/uri.h"
#include "lsp/watched_files.h"

namespace zp::lsp {

// Appends at the back and wakes one waiting thread. pop and pop_analysis_event wait on the same
// condition variable for different things, so the queue counts on a single consuming thread: with
// two, the one wake-up could reach a waiter whose condition does not hold yet.
void event_queue::push(server_event event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Notified after the block has released the mutex, so that the woken thread does not run
    // straight into a lock that is still held.
    ready_.notify_one();
}

// Takes the oldest event, whatever its kind, or gives nullopt once `limit` has passed with the
// queue still empty. The predicate is checked again on each wake-up, so a spurious one does not
// lead to reading an empty queue.
std::optional<server_event> event_queue::pop(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, limit, [&] { return !events_.empty(); })) return std::nullopt;
    server_event event = std::move(events_.front());
    events_.pop_front();
    return event;
}

// Takes the oldest event that comes from the analysis thread and leaves messages, framing problems
// and the end of input where they are, in their order. await_workspace needs this: it runs inside
// a request, and a message handled there would be answered in the middle of another one.
std::optional<server_event> event_queue::pop_analysis_event(std::chrono::milliseconds limit) {
    const auto from_analysis = [](const server_event& e) {
        return e.what == server_event::kind::analysed || e.what == server_event::kind::out_of_memory ||
               e.what == server_event::kind::past_workspace_limit || e.what == server_event::kind::workspace_scanned;
    };
    std::unique_lock lock(mutex_);
    // The whole queue is searched, not just its front, since the wanted event may stand behind
    // messages that must stay unhandled for now.
    if (!ready_.wait_for(lock, limit, [&] { return std::any_of(events_.begin(), events_.end(), from_analysis); })) return std::nullopt;
    const auto found = std::find_if(events_.begin(), events_.end(), from_analysis);
    server_event event = std::move(*found);
    events_.erase(found);
    return event;
}

// `message` must be complete JSON text. With send_serialized set it goes out as it is; otherwise
// it is parsed back for `send`, and text that is not JSON would throw there.
void send_text(server& state, std::string message) {
    if (state.send_serialized) state.send_serialized(std::move(message));
    else state.send(json::parse(message));
}

// The worker's callback does no more than queue an event, so the server's state changes where the
// events are handled and not in the callback. It captures `this`, so the server must stay at its
// address while the worker can still call it.
server::server(std::function<void(const json&)> sender)
    : send(std::move(sender)),
      keywords(build_keyword_list()),
      worker(keywords, [this](const std::string& uri, analysis_outcome outcome) {
          // An outcome that is neither analysed nor out_of_memory becomes past_workspace_limit, so
          // a new outcome needs its own case here and in handle_analysis_event.
          const server_event::kind what = outcome == analysis_outcome::analysed           ? server_event::kind::analysed
                                          : outcome == analysis_outcome::out_of_memory ? server_event::kind::out_of_memory
                                                                                       : server_event::kind::past_workspace_limit;
          events.push({what, uri});
      }) {}

namespace {

// Compares the revisions the analysis read with those of the open documents, where -1 stands for a
// file that is not open. Opening or closing a file thus makes a snapshot stale just as an edit
// does: with revisions {5, -1} read and the second file since opened as revision 9, the comparison
// 9 != -1 gives false.
bool is_current(const server& state, const program_snapshot& program) {
    for (std::size_t k = 0; k < program.file_uris.size(); ++k) {
        const auto found = state.documents.find(program.file_uris[k]);
        const long long revision = found == state.documents.end() ? -1 : found->second.revision;
        if (revision != program.file_revisions[k]) return false;
    }
    return true;
}

// Builds a job from the state as it is now and hands it to the worker. Without a text for `uri` it
// queues nothing, unless `uri` is a program of the workspace that is not open; an open document
// past the size limit therefore ends at the early return.
void schedule(server& state, const std::string& uri) {
    // Tried again: it is left out only if this analysis leaves it out too.
    state.left_out.erase(uri);
    state.left_out_untold.erase(uri);
    analysis_job job;
    // The job gets all open documents within the limit, not just the root, so that included files
    // are read with their unsaved text. A document whose URI gives no path can be the root but
    // cannot be found as an include.
    for (const auto& [open_uri, document] : state.documents) {
        if (document.oversized) continue;
        document_source source{open_uri, document.content.content, document.revision};
        // Copied before the source is moved into open_documents below; the other way round the
        // root would get a moved-from source.
        if (open_uri == uri) job.root = source;
        const text path = path_of_uri(open_uri);
        if (!path.empty()) job.open_documents.emplace(path, std::move(source));
    }
    if (!job.root.content) {
        // A program of the workspace that is not open is read from disk.
        if (!state.workspace.programs.count(uri) || state.documents.count(uri)) return;
        // Revision -1 is what is_current expects of a file that is not open. The size limit of the
        // workspace is set for these background jobs alone, so open documents do not fall under
        // it.
        job.root = {uri, nullptr, -1};
        job.background = true;
        job.workspace_limit = state.settings.max_workspace_bytes;
    }
    job.keywords = state.settings_keywords;
    if (!state.workspace_roots.empty()) job.unsaved_folder = state.workspace_roots.front();
    job.include_roots = state.include_roots;
    job.drive_root = drive_root_for(state.settings.drive_root, path_of_uri(uri), state.workspace_roots);
    state.worker.schedule(std::move(job));
}

// Re-analyses the document and every open program that reads it.
void schedule_readers(server& state, const std::string& uri) {
    // The counts limit repeated analyses without a change in between. A caller comes here because
    // something changed, so all roots get their full number of tries again.
    state.stale_analyses.clear();
    // An include is analysed through the programs that read it. By itself it is scheduled when no
    // program includes it, or when it is one of the workspace's programs as well.
    const std::vector<std::string> programs = programs_including(state, uri);
    if (programs.empty() || state.workspace.programs.count(uri)) schedule(state, uri);
    for (const std::string& root : programs) schedule(state, root);
}

// Publishes a file's diagnostics, given as the JSON text of their array.
void publish(server& state, const std::string& uri, std::string_view diagnostics) {
    // The message is put together as text because the diagnostics already are JSON text; parsing a
    // long array just to write it out again is saved when send_serialized is set.
    std::string message = R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    // The URI goes through the JSON writer for its quotes and escapes. With the replace handler,
    // bytes that are not valid UTF-8 become replacement characters instead of throwing.
    message += json(uri).dump(-1, ' ', false, json::error_handler_t::replace);
    const auto found = state.documents.find(uri);
    if (found != state.documents.end()) message += ",\"version\":" + std::to_string(found->second.version);
    message += ",\"diagnostics\":";
    message += diagnostics;
    message += "}}";
    send_text(state, std::move(message));
}

// Sends an empty array for each file this root published, which is how a client is told to drop
// the diagnostics it shows. Forgetting the keyword warnings too means that a later analysis tells
// them anew. A root that published nothing gets an empty entry from operator[], erased again at
// once.
void clear_published(server& state, const std::string& root) {
    for (const std::string& uri : state.published[root]) publish(state, uri, "[]");
    state.published.erase(root);
    state.keyword_warnings.erase(root);
}

// Throws a json::exception when a part is missing or of the wrong type; handle_message turns that
// into an invalid_params answer, or into a log message for a notification.
std::string text_document_uri(const json& params) { return params.at("textDocument").at("uri").get<std::string>(); }

// Looks for programs in the folders on the analysis thread, with progress
// shown when the client takes it.
void start_scan(server& state, const std::vector<text>& folders) {
    // Folders scanned before are dropped, so callers may pass the whole list of workspace roots
    // each time. Trailing slashes go first, so that "/a/b/" and "/a/b" count as one folder, while
    // "/" alone stays as it is.
    std::vector<text> fresh;
    for (text folder : folders) {
        while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
        if (state.workspace.scanned_folders.insert(folder).second) fresh.push_back(folder);
    }
    if (fresh.empty()) return;
    std::string token;
    if (state.workspace.progress_supported) {
        // Token and request id share one number, which goes up after both are made: with
        // next_request at 7 they are "zarnetplus-scan-7" and "zarnetplus-7", and the next scan
        // gets 8.
        token = "zarnetplus-scan-" + std::to_string(state.workspace.next_request);
        state.send({{"jsonrpc", "2.0"}, {"id", "zarnetplus-" + std::to_string(state.workspace.next_request++)},
                    {"method", "window/workDoneProgress/create"}, {"params", {{"token", token}}}});
        state.send(notification("$/progress", {{"token", token},
                                               {"value", {{"kind", "begin"}, {"title", "Looking for programs"}, {"cancellable", false}}}}));
    }
    // Raised before the task is queued and lowered in handle_workspace_scanned, so
    // workspace_pending stays true for the whole time between, when the programs are not known
    // yet.
    ++state.workspace.scans_running;
    // The task runs on another thread, so it takes its own copies and a reference to the locked
    // queue, not the state. The result travels back as the text of an event.
    state.worker.run_task([&events = state.events, fresh = std::move(fresh), token] {
        workspace_scan scan = scan_workspace(fresh);
        scan.progress_token = token;
        events.push({server_event::kind::workspace_scanned, scan_event_data(scan)});
    });
}

// Without workspace folders, a document's own folder is the workspace.
void scan_folder_of(server& state, const std::string& uri) {
    // With workspace roots this does nothing. Otherwise "/a/b/main.x" leads to a scan of "/a/b",
    // which start_scan skips if another document of that folder came first. A URI without a path
    // has no slash to find and starts no scan.
    if (!state.workspace_roots.empty()) return;
    const text path = path_of_uri(uri);
    const std::size_t slash = path.rfind(u'/');
    if (slash != text::npos) start_scan(state, {path.substr(0, slash)});
}

// Names the document by its path, or by its URI when that gives no path, such as for a text that
// has not been saved.
std::string oversized_message(const server& state, const std::string& uri) {
    return utf8_from_utf16(path_of_uri(uri).empty() ? utf16_from_utf8(uri) : path_of_uri(uri)) + " has more than " +
           std::to_string(state.source_limit) + " characters, the source size limit; it is not analysed";
}

// Marks a document that has grown past the source limit, or shrunk below it:
// one that passes it loses its analysis and diagnostics, and the client is told once.
void check_size(server& state, const std::string& uri) {
    // The document must already be in the map, since `at` throws otherwise. Callers run this
    // before schedule_readers, because schedule leaves out documents by the flag set here.
    open_document& document = state.documents.at(uri);
    const bool oversized = document.content.content->size() > state.source_limit;
    // Only a crossing of the limit acts, so typing on in an oversized document does not repeat the
    // message. A text of exactly source_limit characters still counts as within it.
    if (oversized == document.oversized) return;
    document.oversized = oversized;
    if (!oversized) return;
    state.worker.forget(uri);
    clear_published(state, uri);
    state.send(notification("window/showMessage", {{"type", 1}, {"message", oversized_message(state, uri)}}));
}

void did_open(server& state, const json& params) {
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    // Revisions come from one counter for all documents, unlike the client's version. A document
    // closed and opened again gets a new one, so an analysis of its earlier text cannot pass for
    // current.
    open_document document{make_document_text(text_of(item.at("text"))), item.value("version", 0LL), state.next_revision++, {}, 0};
    // The edit log starts empty at this revision: a snapshot that read an earlier text has no
    // edits to be moved by.
    document.edits_from = document.revision;
    state.documents.insert_or_assign(uri, std::move(document));
    check_size(state, uri);
    scan_folder_of(state, uri);
    schedule_readers(state, uri);
}

// Applies the changes to a copy, then stores text, version, revision and log together. A change
// outside the document throws before anything is stored, so the text, the version and the log keep
// fitting each other.
void did_change(server& state, const json& params) {
    const std::string uri = text_document_uri(params);
    const auto found = state.documents.find(uri);
    if (found == state.documents.end()) throw request_error(error_code::invalid_params, "unknown document " + uri);
    open_document& document = found->second;
    // The changes apply in order to a copy, so that a bad one leaves the text as it was.
    const long long revision = state.next_revision++;
    document_text changed = document.content;
    std::vector<recorded_edit> edits;
    bool replaced = false;
    for (const json& change : params.at("contentChanges")) {
        std::optional<text_range> range;
        if (change.contains("range"))
            range = text_range{position_of(change["range"].at("start")), position_of(change["range"].at("end"))};
        const text new_text = text_of(change.at("text"));
        // Recorded before it is applied: the range refers to the text as the previous changes of
        // this notification left it, and after apply_change those positions would mean something
        // else. All edits of one notification carry the same revision.
        if (range) edits.push_back(record_edit(changed, *range, new_text, state.encoding, revision));
        else replaced = true;
        if (!apply_change(changed, range, new_text, state.encoding))
            throw request_error(error_code::invalid_params, "change outside the document");
    }
    document.content = std::move(changed);
    document.version = params.at("textDocument").value("version", document.version);
    document.revision = revision;
    // A whole new text, or a long run of edits, starts the log afresh.
    static constexpr std::size_t most_edits = 4096;
    // Edits cannot lead across a replaced text, so the log is emptied even if the notification
    // held ranged changes too. For the length, 4090 logged edits and 10 new ones make 4100, more
    // than 4096, and also clear it. Setting edits_from makes moved_to_current refuse snapshots
    // older than this revision.
    if (replaced || document.edits.size() + edits.size() > most_edits) {
        document.edits.clear();
        document.edits_from = revision;
    } else {
        document.edits.insert(document.edits.end(), edits.begin(), edits.end());
    }
    check_size(state, uri);
    schedule_readers(state, uri);
}

// The document leaves the map first, as the later steps look there: the empty diagnostics then
// carry no version, and the programs that include the file are scheduled without its open text. A
// document that is not open is ignored.
void did_close(server& state, const json& params) {
    const std::string uri = text_document_uri(params);
    if (!state.documents.erase(uri)) return;
    state.sent_semantic_tokens.erase(uri);
    state.worker.forget(uri);
    state.brief_wait_spent.erase(uri);
    if (state.moved && state.moved->root_uri == uri) state.moved = nullptr;
    clear_published(state, uri);
    // If the closed file is itself a program of the workspace, this also schedules it again, now
    // as a background job read from disk.
    schedule_readers(state, uri);
}

void did_save(server& state, const json& params) { schedule_readers(state, text_document_uri(params)); }

// Builds the list from nothing, workspace roots first and configured ones after them, so that a
// folder or setting that is gone leaves no entry behind.
void update_include_roots(server& state) {
    state.include_roots = state.workspace_roots;
    const std::vector<text> configured = configured_include_roots(state.configured_roots, state.workspace_roots);
    state.include_roots.insert(state.include_roots.end(), configured.begin(), configured.end());
}

// Removals come before additions, so a folder named in both lists ends up present. Passing all
// roots to start_scan is fine, as it picks the folders it has not scanned; reanalyse_all then
// brings the include roots up to date before scheduling.
void did_change_workspace_folders(server& state, const json& params) {
    const json event = params.value("event", json::object());
    for (const text& gone : workspace_folder_paths(event.value("removed", json::array())))
        std::erase(state.workspace_roots, gone);
    for (text& added : workspace_folder_paths(event.value("added", json::array())))
        state.workspace_roots.push_back(std::move(added));
    start_scan(state, state.workspace_roots);
    reanalyse_all(state);
}

using handler = json (*)(server&, const json&);

// Built at the first call and kept. Three requests are missing on purpose of the flow: initialize
// and shutdown are handled in handle_request, and textDocument/documentSymbol in handle_message,
// which sends its result as text.
const std::unordered_map<std::string, handler>& request_handlers() {
    static const std::unordered_map<std::string, handler> handlers = {
        {"textDocument/definition", definition},
        {"textDocument/references", references},
        {"textDocument/documentHighlight", document_highlight},
        {"textDocument/hover", hover},
        {"textDocument/prepareRename", prepare_rename},
        {"textDocument/rename", rename},
        {"textDocument/completion", completion},
        {"textDocument/prepareCallHierarchy", prepare_call_hierarchy},
        {"callHierarchy/incomingCalls", incoming_calls},
        {"callHierarchy/outgoingCalls", outgoing_calls},
        {"workspace/symbol", workspace_symbols},
        {"textDocument/foldingRange", folding_ranges},
        {"textDocument/documentLink", document_links},
        {"textDocument/semanticTokens/full", semantic_tokens},
        {"textDocument/semanticTokens/full/delta", semantic_tokens_delta},
        {"textDocument/semanticTokens/range", semantic_tokens_range},
        {"textDocument/signatureHelp", signature_help},
        {"textDocument/codeAction", code_actions},
        {"textDocument/diagnostic", document_diagnostics},
        {"workspace/diagnostic", workspace_diagnostics},
        {"workspace/willRenameFiles", will_rename_files},
        {"textDocument/formatting", formatting},
        {"textDocument/rangeFormatting", range_formatting},
        {"textDocument/onTypeFormatting", on_type_formatting},
        {"textDocument/inlayHint", inlay_hints},
    };
    return handlers;
}

// "exit" works in any state, even before initialize. Everything else is dropped without a word
// before initialize and after shutdown, as are methods not named here, since a notification has no
// answer to carry an error.
void handle_notification(server& state, const std::string& method, const json& params) {
    if (method == "exit") {
        state.exited = true;
        return;
    }
    if (!state.initialized || state.shut_down) return;
    if (method == "initialized") {
        request_configuration(state);
        register_watched_files(state);
        start_scan(state, state.workspace_roots);
    }
    else if (method == "workspace/didChangeWatchedFiles") did_change_watched_files(state, params);
    else if (method == "textDocument/didOpen") did_open(state, params);
    else if (method == "textDocument/didChange") did_change(state, params);
    else if (method == "textDocument/didClose") did_close(state, params);
    else if (method == "textDocument/didSave") did_save(state, params);
    else if (method == "workspace/didChangeConfiguration") did_change_configuration(state, params);
    else if (method == "workspace/didChangeWorkspaceFolders") did_change_workspace_folders(state, params);
}

json handle_request(server& state, const std::string& method, const json& params) {
    if (method == "initialize") {
        // A second initialize is refused, as it would put the workspace roots and settings back to
        // those of its own params in the middle of a session.
        if (state.initialized) throw request_error(error_code::invalid_request, "initialize was already received");
        json result = initialize_result(state, params);
        state.workspace_roots = initial_workspace_paths(params);
        const json capabilities = params.value("capabilities", json::object());
        // A client may send null for either of these. Asking for a member of a value that is not
        // an object throws, so is_object is checked before each lookup, and what the client does
        // not state counts as not supported.
        const json window = capabilities.value("window", json::object()), workspace = capabilities.value("workspace", json::object());
        state.workspace.progress_supported = window.is_object() && window.value("workDoneProgress", false) == true;
        state.configuration_supported = workspace.is_object() && workspace.value("configuration", false) == true;
        const json watching = workspace.is_object() ? workspace.value("didChangeWatchedFiles", json::object()) : json::object();
        state.watching_supported = watching.is_object() && watching.value("dynamicRegistration", false) == true;
        apply_settings(state, params.value("initializationOptions", json()));
        // Needs workspace_roots, stored above, since it copies them to the front of the include
        // roots.
        update_include_roots(state);
        // Set last: when a step above throws on bad params, the server still counts as not
        // initialized and the client can send initialize again.
        state.initialized = true;
        return result;
    }
    if (!state.initialized) throw request_error(error_code::server_not_initialized, "initialize first");
    if (state.shut_down) throw request_error(error_code::invalid_request, "the server is shutting down");
    if (method == "shutdown") {
        // Marks the state and nothing more. From here on requests are refused and notifications
        // except "exit" ignored, and exit_status turns to 0.
        state.shut_down = true;
        return nullptr;
    }
    const auto found = request_handlers().find(method);
    if (found == request_handlers().end()) throw request_error(error_code::method_not_found, "unknown method " + method);
    return found->second(state, params);
}

// Type 2 is a warning in the protocol. handle_message uses this for failed notifications, which
// cannot be answered.
void log_message(server& state, const std::string& message) {
    state.send(notification("window/logMessage", {{"type", 2}, {"message", message}}));
}

}  // namespace

// Sorts a message into request, notification or response and turns the failures of the handlers
// into protocol errors. A request that fails with one of the exceptions caught below gets an error
// under its own id, while a failed notification is logged.
void handle_message(server& state, const json& message) {
    if (!message.is_object()) {
        state.send(error_response(nullptr, error_code::invalid_request, "a message is a JSON object"));
        return;
    }
    const auto method = message.find("method");
    const auto id = message.find("id");
    // An id that is null, a fraction or an object does not count. Such a message is neither a
    // proper request nor a notification and is refused below.
    const bool has_id = id != message.end() && (id->is_number_integer() || id->is_string());
    if (method == message.end() || !method->is_string()) {
        // Responses to requests of ours: the server sends none, so there is nothing to match.
        if (message.contains("result") || message.contains("error")) {
            handle_configuration_answer(state, message);
            return;
        }
        state.send(error_response(has_id ? *id : json(nullptr), error_code::invalid_request, "a message without a method"));
        return;
    }
    // A reference, not a copy: the params of a didOpen hold the whole text.
    static const json no_params = json::object();
    const auto given = message.find("params");
    const json& params = given != message.end() ? *given : no_params;
    const std::string name = method->get<std::string>();
    try {
        if (!has_id) {
            if (id != message.end()) throw request_error(error_code::invalid_request, "an id is a number or a string");
            handle_notification(state, name, params);
            return;
        }
        // The same two conditions as in handle_request: when one does not hold, the request falls
        // through to it and gets the matching error from there.
        if (name == "textDocument/documentSymbol" && state.initialized && !state.shut_down) {
            // Kept as text with the analysis: a long outline is not built again for each request.
            send_text(state, R"({"jsonrpc":"2.0","id":)" + id->dump() + R"(,"result":)" + document_symbols_text(state, params) + "}");
            return;
        }
        state.send(response(*id, handle_request(state, name, params)));
    } catch (const request_error& e) {
        // Three cases: id 3 gets the error under 3; id 3.5 cannot be used in an answer, so the
        // error goes out with a null id; without an id the problem is logged.
        if (has_id) state.send(error_response(*id, e.code, e.what()));
        else if (id != message.end()) state.send(error_response(nullptr, e.code, e.what()));
        else log_message(state, name + ": " + e.what());
    } catch (const json::exception& e) {
        if (has_id) state.send(error_response(*id, error_code::invalid_params, e.what()));
        else log_message(state, name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        if (has_id) state.send(error_response(*id, error_code::request_failed, "out of memory"));
        else log_message(state, name + ": out of memory");
    }
}

void handle_body(server& state, std::string body) {
    // The last argument turns exceptions off, so text that does not parse comes back as a
    // discarded value and is answered with a parse error.
    json message = json::parse(body, nullptr, false);
    body = std::string();  // a big message is held once, as JSON
    if (message.is_discarded()) {
        state.send(error_response(nullptr, error_code::parse_error, "the message is no JSON text"));
        return;
    }
    handle_message(state, message);
}

void handle_framing_problem(server& state, const std::string& problem) {
    state.send(error_response(nullptr, error_code::parse_error, problem));
}

namespace {

// The share of the workspace's programs analysed, as progress; its end once
// every one is, and no scan runs.
void report_workspace_progress(server& state) {
    std::string& token = state.workspace.analysis_progress;
    // An empty token means that no progress is shown, because the client does not take it or the
    // last one has ended. Clearing it below keeps the end from being sent twice.
    if (token.empty()) return;
    if (!workspace_pending(state)) {
        state.send(notification("$/progress", {{"token", token}, {"value", {{"kind", "end"}}}}));
        token.clear();
        return;
    }
    std::size_t analysed = 0;
    // Programs left out do not count here, though workspace_pending treats them as settled, so the
    // progress may end without having shown 100.
    for (const std::string& uri : state.workspace.programs) analysed += state.worker.latest(uri) != nullptr;
    // Whole percents, rounded down: 2 of 3 gives 66. With 1000 programs a report goes out about
    // once in ten analyses, since an unchanged percentage is not sent again.
    const int percentage = state.workspace.programs.empty() ? 0 : static_cast<int>(analysed * 100 / state.workspace.programs.size());
    if (percentage == state.workspace.last_percentage) return;
    state.workspace.last_percentage = percentage;
    state.send(notification("$/progress", {{"token", token},
                                           {"value", {{"kind", "report"},
                                                      {"message", std::to_string(analysed) + " of " + std::to_string(state.workspace.programs.size()) +
                                                                      " programs analysed"},
                                                      {"percentage", percentage}}}}));
}

}  // namespace

// A program is settled once it has a snapshot, even one of an older text, or is left out. Without
// the second case a program that cannot be analysed would keep await_workspace waiting until its
// time is up.
bool workspace_pending(const server& state) {
    if (state.workspace.scans_running > 0) return true;
    for (const std::string& uri : state.workspace.programs)
        if (!state.worker.latest(uri) && !state.left_out.count(uri)) return true;
    return false;
}

// Blocks a request until the workspace is settled, handling the analysis events itself, because
// the main loop cannot run meanwhile. The deadline is fixed at the start, so a steady flow of
// events does not extend the wait; when it passes, the request fails.
void await_workspace(server& state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(state.settings.workspace_wait_ms);
    while (workspace_pending(state)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw request_error(error_code::request_failed,
                                "the workspace is still being read; the programs that include this file are not all analysed yet");
        const std::optional<server_event> event = state.events.pop_analysis_event(left);
        if (event) handle_analysis_event(state, *event);
    }
}

void handle_analysed(server& state, const std::string& uri) {
    // Comes before the early returns below, as the program counts as analysed even when nothing is
    // published for it.
    report_workspace_progress(state);
    const std::shared_ptr<const program_snapshot> program = state.worker.latest(uri);
    // The stand-in for this analysis is not needed any more.
    if (state.moved && state.moved->root_uri == uri) state.moved = nullptr;
    // The worker may have been told to forget the program while the event was in the queue, and
    // then there is no snapshot.
    if (!program || !is_program_root(state, uri)) return;
    state.left_out.erase(uri);
    state.left_out_untold.erase(uri);
    const bool open = state.documents.count(uri) > 0;
    // An open include that programs include is answered from them: what
    // its analysis alone published is theirs to replace.
    if (open && !state.workspace.programs.count(uri) && root_for(state, uri) != uri) {
        state.published.erase(uri);
        return;
    }
    // Most programs of the workspace touch no open file and published nothing: there is nothing to send.
    const auto is_open = [&](const std::string& file) { return state.documents.count(file) > 0; };
    const auto published = state.published.find(uri);
    if (!open && std::none_of(program->file_uris.begin(), program->file_uris.end(), is_open) &&
        (published == state.published.end() || published->second.empty()))
        return;
    // An analysis that the texts have moved past (an included file opened
    // while it ran) is made again.
    if (!is_current(state, *program)) {
        // Only a few times without a change between: a file that cannot be
        // matched to its open document would be stale for ever.
        if (state.stale_analyses[uri]++ < 3) schedule(state, uri);
        return;
    }
    // With a current result the count starts again. While results stay stale, the first three
    // schedule another analysis and the fourth does not.
    state.stale_analyses.erase(uri);
    // A keyword file left out is shown (the user's keywords are missing), the file's warnings logged.
    std::vector<text>& logged = state.keyword_warnings[uri];
    std::vector<text> said = program->keyword_skipped;
    said.insert(said.end(), program->keyword_warnings.begin(), program->keyword_warnings.end());
    // Compared with what was told last time, so the same warnings do not come back with each edit.
    // For a program that is not open nothing is stored, and they are still told once it is opened.
    if (open && said != logged) {
        for (const text& skipped : program->keyword_skipped)
            state.send(notification("window/showMessage", {{"type", 2}, {"message", utf8_from_utf16(skipped)}}));
        for (const text& warning : program->keyword_warnings) log_message(state, utf8_from_utf16(warning));
        logged = std::move(said);
    }
    // A program too large to analyse is said once, until it fits again.
    if (program->failure.empty()) state.told_failures.erase(uri);
    else if (state.told_failures.insert(uri).second)
        state.send(notification("window/showMessage", {{"type", 1}, {"message", utf8_from_utf16(program->failure)}}));
    // One JSON array for each entry of file_uris, at the same index.
    std::vector<std::string> diagnostics = program_diagnostics(*program, state.severities, state.encoding);
    // The files published in this round. The insert stands last in the condition below, so a file
    // that belongs to another root does not get in, and one listed twice is published once.
    std::set<std::string> now;
    for (std::size_t k = 0; k < program->file_uris.size(); ++k) {
        const std::string& file = program->file_uris[k];
        // A program of the workspace that is not open publishes only for the open files it answers.
        if ((!open && !state.documents.count(file)) || root_for(state, file) != uri || !now.insert(file).second) continue;
        publish(state, file, diagnostics[k]);
    }
    // Goes through the files of the previous round. One that dropped out gets an empty array,
    // unless it is now its own root, in which case its own analysis replaces what is shown.
    for (const std::string& file : state.published[uri]) {
        if (!now.count(file) && root_for(state, file) != file) publish(state, file, "[]");
        // An open file that no program includes any more is analysed alone.
        if (file != uri && state.documents.count(file) && root_for(state, file) == file) schedule(state, file);
    }
    // Stored after the loop, which still needs the previous set.
    state.published[uri] = std::move(now);
}

void handle_left_out(server& state, const std::string& uri, analysis_outcome why) {
    if (state.moved && state.moved->root_uri == uri) state.moved = nullptr;
    if (!is_program_root(state, uri)) return;
    // Recorded before the progress report, since workspace_pending looks here to see the program
    // as settled.
    state.left_out[uri] = why;
    report_workspace_progress(state);
    // The open files it answered are answered without it.
    const std::set<std::string> answered = state.published[uri];
    // Erases the published set, which is why the loop below runs over a copy.
    clear_published(state, uri);
    for (const std::string& file : answered)
        if (file != uri && state.documents.count(file)) schedule_readers(state, file);
    // Reaching the limit can concern many programs at once, so they are collected for a single
    // message from tell_left_out. Running out of memory is told right away.
    if (why == analysis_outcome::past_workspace_limit) {
        state.left_out_untold.insert(uri);
        return;
    }
    const text path = path_of_uri(uri);
    state.send(notification("window/showMessage",
                            {{"type", 1},
                             {"message", "out of memory while analysing " + (path.empty() ? uri : utf8_from_utf16(path)) +
                                             "; the program is left out"}}));
}

void tell_left_out(server& state) {
    // Waits until the worker is idle and the events of all its finished jobs have been handled.
    // With 12 jobs finished and 11 events counted, one outcome is still in the queue and may add
    // another program to the list.
    if (state.left_out_untold.empty() || !state.worker.idle() || state.worker.finished_jobs() != state.analysis_events) return;
    const std::size_t count = state.left_out_untold.size();
    std::string message = "the workspace's programs that are not open reach zarnetplus.maxWorkspaceBytes (" +
                          std::to_string(state.settings.max_workspace_bytes) + " characters of source text); " +
                          std::to_string(count) + (count == 1 ? " program is" : " programs are") + " not analysed: ";
    // The first few by name, enough to find the rest.
    const std::size_t named = 10;
    std::size_t k = 0;
    for (const std::string& uri : state.left_out_untold) {
        if (k == named) break;
        const text path = path_of_uri(uri);
        message += (k++ ? ", " : "") + (path.empty() ? uri : utf8_from_utf16(path));
    }
    // With 13 programs left out, ten are named and " and 3 more" follows.
    if (count > named) message += " and " + std::to_string(count - named) + " more";
    state.left_out_untold.clear();
    state.send(notification("window/showMessage", {{"type", 2}, {"message", message}}));
}

void reanalyse_all(server& state) {
    update_include_roots(state);
    for (auto& [uri, document] : state.documents) {
        // The texts are the same but the settings or roots may not be, so new revisions make the
        // snapshots that read these documents stale. The log is emptied with them, or
        // moved_to_current could carry an old result over to the new revision.
        document.revision = state.next_revision++;
        document.edits.clear();
        document.edits_from = document.revision;
    }
    state.stale_analyses.clear();
    // Open documents are scheduled first, then the programs that are not open; an open program is
    // left out of the second loop so that it is not queued twice.
    for (const auto& [uri, document] : state.documents) schedule(state, uri);
    for (const std::string& uri : state.workspace.programs)
        if (!state.documents.count(uri)) schedule(state, uri);
}

void reanalyse_program(server& state, const std::string& uri) { schedule(state, uri); }

// Drops what is known of a program and has the open files it read analysed again. It does not take
// `uri` out of workspace.programs, so that is up to the caller.
void forget_program(server& state, const std::string& uri) {
    // Fetched before the worker forgets it, because the list of its files is needed at the end;
    // the shared pointer keeps it alive until then.
    const std::shared_ptr<const program_snapshot> program = state.worker.latest(uri);
    state.worker.forget(uri);
    state.left_out.erase(uri);
    state.left_out_untold.erase(uri);
    clear_published(state, uri);
    if (!program) return;
    for (const std::string& file : program->file_uris)
        if (file != uri && state.documents.count(file)) schedule_readers(state, file);
}

void handle_workspace_scanned(server& state, const std::string& data) {
    const workspace_scan scan = scan_of_event_data(data);
    // Must come before the progress report at the end, which would otherwise still see a scan
    // running.
    --state.workspace.scans_running;
    if (scan.stopped_early)
        state.send(notification("window/showMessage",
                                {{"type", 2},
                                 {"message", "the workspace holds more than " + std::to_string(most_scanned_files) +
                                                 " files; the programs after those are not looked for"}}));
    // A program already known from another scan is not scheduled again, and an open one was
    // scheduled when it was opened.
    for (const std::string& uri : scan.program_uris)
        if (state.workspace.programs.insert(uri).second && !state.documents.count(uri)) schedule(state, uri);
    // The progress goes on while the programs found are analysed.
    if (!scan.progress_token.empty()) {
        if (!state.workspace.analysis_progress.empty())
            state.send(notification("$/progress", {{"token", state.workspace.analysis_progress}, {"value", {{"kind", "end"}}}}));
        // The scan's token becomes that of the analysis, after an older progress has been ended.
        // The -1 differs from any percentage, so the first report goes out even at 0. If nothing
        // is left to analyse, the report below ends the progress at once.
        state.workspace.analysis_progress = scan.progress_token;
        state.workspace.last_percentage = -1;
    }
    report_workspace_progress(state);
}

// Called from the main loop and from await_workspace, so an event has the same effect whether or
// not a request is waiting.
void handle_analysis_event(server& state, const server_event& event) {
    if (event.what == server_event::kind::workspace_scanned) {
        handle_workspace_scanned(state, event.data);
        return;
    }
    ++state.analysis_events;  // one for each job the worker finished
    if (event.what == server_event::kind::analysed) handle_analysed(state, event.data);
    else if (event.what == server_event::kind::out_of_memory) handle_left_out(state, event.data, analysis_outcome::out_of_memory);
    else if (event.what == server_event::kind::past_workspace_limit) handle_left_out(state, event.data, analysis_outcome::past_workspace_limit);
}

// Handles events until `done` holds or `limit` has passed. The end of input merely sets `exited`;
// the loop stops for it only if `done` looks at that flag.
void run_events_until(server& state, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        // Waits in short steps so that `done` is asked again even when nothing arrives: a limit of
        // 50 ms without events becomes waits of about 20, 20 and 10 ms.
        std::optional<server_event> event = state.events.pop(std::min(left, std::chrono::milliseconds(20)));
        if (!event) continue;
        try {
            switch (event->what) {
                case server_event::kind::message: handle_body(state, std::move(event->data)); break;
                case server_event::kind::framing_problem: handle_framing_problem(state, event->data); break;
                case server_event::kind::input_ended: state.exited = true; break;
                default: handle_analysis_event(state, *event); break;
            }
            // Asked after each event, since any of them may be the last one the summary was
            // waiting for.
            tell_left_out(state);
        } catch (const std::bad_alloc&) {
            // What this event would have sent is lost; the server goes on with the next one.
            event.reset();
        }
    }
}

// The protocol asks for 0 when shutdown came before exit, and 1 otherwise.
int exit_status(const server& state) { return state.shut_down ? 0 : 1; }

namespace {

// The snapshot with its positions moved to the open texts, when every file
// it read is either unchanged or changed by edits that are all logged.
std::shared_ptr<const program_snapshot> moved_to_current(const server& state, const std::shared_ptr<const program_snapshot>& program) {
    // With another encoding no snapshot is moved, and snapshot_of_root goes on to wait for a
    // current one.
    if (state.encoding != position_encoding::utf16) return nullptr;
    // One list for each file, at the index it has in file_uris; it stays empty for a file that has
    // not changed.
    std::vector<std::vector<recorded_edit>> edits(program->file_uris.size());
    for (std::size_t k = 0; k < program->file_uris.size(); ++k) {
        const auto found = state.documents.find(program->file_uris[k]);
        const long long read = program->file_revisions[k];
        if (found == state.documents.end()) {
            // The file was open when it was read and is closed now, so no edits lead from that
            // text to the one on disk.
            if (read != -1) return nullptr;
            continue;
        }
        const open_document& document = found->second;
        if (document.revision == read) continue;
        // Refused when the file was read from disk and opened since, or when the log starts after
        // the text that was read. With edits_from at 12, a snapshot of revision 10 is refused; one
        // of revision 14 takes the logged edits 15 and 16 and skips 13 and 14, which it already
        // contains.
        if (read == -1 || read < document.edits_from) return nullptr;
        for (const recorded_edit& edit : document.edits)
            if (edit.revision > read) edits[k].push_back(edit);
    }
    return moved_snapshot(program, std::move(edits));
}

}  // namespace

// Checks the document itself, then asks for the snapshot of its root, which for an include can be
// another file's program.
std::shared_ptr<const program_snapshot> snapshot_for(server& state, const std::string& uri, bool moved_ok) {
    const auto found = state.documents.find(uri);
    if (found == state.documents.end()) throw request_error(error_code::invalid_params, "unknown document " + uri);
    if (found->second.oversized) throw request_error(error_code::request_failed, oversized_message(state, uri));
    return snapshot_of_root(state, root_for(state, uri), moved_ok);
}

// Gets a snapshot that fits the open texts. With `moved_ok` it waits briefly and then tries to
// move an older one; failing that, or without it, it waits in full, and at last schedules an
// analysis and waits once more. A request may therefore take more than one analysis_wait.
std::shared_ptr<const program_snapshot> snapshot_of_root(server& state, const std::string& root, bool moved_ok) {
    const auto current = [&](const program_snapshot& p) { return is_current(state, p); };
    // A brief wait that ran out on these texts is not spent again.
    const auto spent = state.brief_wait_spent.find(root);
    // next_revision serves as a stamp of the texts, since opening and changing a document both
    // raise it. The same value means that neither has happened since the wait ran out, and the
    // next request goes straight to the moved snapshot.
    const bool brief_spent = spent != state.brief_wait_spent.end() && spent->second == state.next_revision;
    const std::chrono::milliseconds brief = brief_spent ? std::chrono::milliseconds(0) : std::min(state.brief_wait, state.analysis_wait);
    if (moved_ok && brief.count() > 0) ++state.brief_waits;
    std::shared_ptr<const program_snapshot> program = state.worker.wait_for(root, current, moved_ok ? brief : state.analysis_wait);
    if (moved_ok && program && !is_current(state, *program)) {
        state.brief_wait_spent[root] = state.next_revision;
        // Several requests often follow one edit; they share the snapshot moved for the first, as
        // long as the texts and the analysis it is based on are the same.
        if (state.moved && state.moved_at == state.next_revision && state.moved->based_on == program) return state.moved;
        if (std::shared_ptr<const program_snapshot> moved = moved_to_current(state, program)) {
            state.moved = moved;
            state.moved_at = state.next_revision;
            return moved;
        }
    }
    // The older snapshot could not be moved, or there was none, so the full wait takes the place
    // of the brief one.
    if (moved_ok && (!program || !is_current(state, *program)))
        program = state.worker.wait_for(root, current, state.analysis_wait);
    if (!program) {
        // Asked only when there is no snapshot at all. The request then fails with the reason
        // instead of starting again an analysis that was given up.
        if (const auto found = state.left_out.find(root); found != state.left_out.end()) {
            const text path = path_of_uri(root);
            throw request_error(error_code::request_failed,
                                (path.empty() ? root : utf8_from_utf16(path)) + " is not analysed: " +
                                    (found->second == analysis_outcome::out_of_memory ? "memory ran out" : "the workspace's limit is reached"));
        }
    }
    if (!program || !is_current(state, *program)) {
        // Nothing on its way reads the current texts: analyse them now.
        schedule(state, root);
        program = state.worker.wait_for(root, current, state.analysis_wait);
    }
    // The texts may have changed faster than the analysis, or it took too long. content_modified
    // tells the client that the result is out of date rather than that its request was wrong.
    if (!program || !is_current(state, *program))
        throw request_error(error_code::content_modified, "the analysis of the current text is not ready");
    return program;
}

// Returns a reference into state.documents, so it must not be kept past the closing of the
// document. Unlike snapshot_for it does not refuse an oversized document.
const open_document& document_of(const server& state, const json& params) {
    const std::string uri = text_document_uri(params);
    const auto found = state.documents.find(uri);
    if (found == state.documents.end()) throw request_error(error_code::invalid_params, "unknown document " + uri);
    return found->second;
}

}  // namespace zp::lsp
