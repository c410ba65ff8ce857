// File and system services on Windows: CreateFileW, ReadFile and WriteFile
// with the share and creation modes the shell relies on, ReplaceFileW and
// MoveFileExW for the replacement through a temporary file, GetModuleFileNameW.

#include <windows.h>

#include <filesystem>

#include "files/platform_files.h"
#include "platform/win32/win32_text.h"

namespace zp {

namespace {

// Sets how much one ReadFile call may fetch: 65536 bytes. The buffer is filled again for each
// chunk, so a big file never needs to fit in memory here. The functions around it that return a
// text share one convention: for reads, writes and replacements an empty text means success, and
// anything else is the reason for the failure.
constexpr DWORD chunk_size = 1 << 16;

// The largest 64-bit value, which the running total cannot exceed, so the limit test in
// read_handle_in_chunks never fires.
constexpr std::uint64_t no_limit = ~std::uint64_t(0);

// The consumer gets each chunk as a view into a buffer that the next read overwrites, so it must
// copy what it wants to keep. After a failure it may already hold the earlier chunks, and the
// caller has to discard them.
text read_handle_in_chunks(HANDLE handle, const byte_consumer& consume, std::uint64_t byte_limit) {
    std::string chunk(chunk_size, '\0');
    std::uint64_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, chunk.data(), chunk_size, &got, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writer has closed its end reports ERROR_BROKEN_PIPE rather than a read
            // of zero bytes. For piped input that is the normal end, not a failure.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return text();
            return system_reason(error);
        }
        if (got == 0) return text();
        total += got;
        // Tested before the consumer is called, so it never receives more than byte_limit bytes in
        // all. A total equal to the limit still passes.
        if (total > byte_limit) return source_too_large_reason;
        consume(std::string_view(chunk.data(), got));
    }
}

// Writes all bytes; gives the error code of the first failed write, or 0.
DWORD write_all(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so longer data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes pieces of 1, 1 and 0.5 GiB if each is written in full.
        const DWORD piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD put = 0;
        if (!WriteFile(handle, bytes.data(), piece, &put, nullptr)) return GetLastError();
        // A write that succeeds but takes no bytes would keep this loop running forever, so it
        // counts as a fault.
        if (put == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(put);
    }
    return 0;
}

}  // namespace

text system_reason(unsigned long error_code) {
    wchar_t* message = nullptr;
    // The system allocates the message, so it has to be released with LocalFree. Inserts are
    // ignored because some messages hold placeholders such as %1 and no arguments are passed for
    // them.
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    text reason = size > 0 && message ? from_wide(message, size) : u"error " + decimal_text(error_code);
    if (message) LocalFree(message);
    // System messages end in a full stop and a line break; "Access is denied." with its CR and LF
    // becomes "Access is denied", ready to stand inside a longer sentence.
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ' ||
                               reason.back() == u'.'))
        reason.pop_back();
    return reason;
}

// Share mode 0 makes the open fail while another handle has the file open for reading or writing,
// and keeps others from opening it until CloseHandle.
text read_file_in_chunks(text_view name, const byte_consumer& consume) {
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_reason(GetLastError());
    text failure = read_handle_in_chunks(file, consume, no_limit);
    CloseHandle(file);
    return failure;
}

// Takes disk files and pipes and refuses other kinds, such as a console. A disk file over the
// limit is refused before the consumer sees a byte. A pipe has no size to ask for, so only the
// running total in read_handle_in_chunks can stop it, after some chunks were delivered.
text read_source_file_in_chunks(text_view name, const byte_consumer& consume) {
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_reason(GetLastError());
    text failure;
    LARGE_INTEGER size{};
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) failure = source_is_device_reason;
    else if (type == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
             static_cast<std::uint64_t>(size.QuadPart) > source_byte_limit)
        failure = source_too_large_reason;
    else failure = read_handle_in_chunks(file, consume, source_byte_limit);
    CloseHandle(file);
    return failure;
}

text read_standard_input_in_chunks(const byte_consumer& consume) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // GetStdHandle gives null when the process has no standard input and INVALID_HANDLE_VALUE when
    // the call fails, so both are tested. The handle belongs to the process and is not closed
    // here.
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return system_reason(ERROR_INVALID_HANDLE);
    return read_handle_in_chunks(input, consume, source_byte_limit);
}

// Writes straight into the target, so a failure halfway leaves a partial file. The begin, write
// and commit replacement functions avoid that by filling a temporary first.
text write_whole_file(text_view name, std::string_view bytes) {
    const std::wstring path = wide(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // CREATE_ALWAYS is denied on an existing hidden or system file when those attributes are
        // not passed along. Truncating the existing file works there and keeps its attributes. If
        // both fail, the first error is the one reported.
        const DWORD create_error = GetLastError();
        file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE) return system_reason(create_error);
    }
    DWORD error = write_all(file, bytes);
    // Closing can fail too, but its error is reported only when the writing itself went well, so
    // the first cause is kept.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    return error != 0 ? system_reason(error) : text();
}

namespace {

// Matches the ending that begin_replacement adds: a dot and six ASCII letters or digits, seven
// characters in all. ".aB3xZ9" passes; ".bak" fails on its length. The two must change together.
bool temporary_suffix(std::wstring_view suffix) {
    if (suffix.size() != 7 || suffix[0] != L'.') return false;
    for (wchar_t c : suffix.substr(1))
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) return false;
    return true;
}

// Six letters or digits, different at every call.
std::wstring temporary_letters() {
    // Seeded once per process. The process id goes into the upper half, so two processes started
    // in the same clock tick begin with different states.
    static unsigned long long state = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    constexpr wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring out;
    for (int k = 0; k < 6; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short cycles, so the upper 31 bits choose
        // the letter. The remainder is 0 to 61, which never reaches the string's terminator.
        out.push_back(letters[(state >> 33) % 62]);
    }
    return out;
}

}  // namespace

// Starts the sequence: begin, any number of writes, then commit or abandon. Whatever an earlier
// use left in the object is dropped first, so its handle must be -1 or a valid open handle on
// entry.
text begin_replacement(file_replacement& file, text_view name) {
    abandon_replacement(file);
    const std::wstring path = wide(name);
    // An empty name would otherwise produce a temporary such as ".aB3xZ9" in the current folder.
    if (path.empty()) return system_reason(ERROR_PATH_NOT_FOUND);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return system_reason(ERROR_DIRECTORY);
    // A read-only file is the user's choice: it is left as it is.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return system_reason(ERROR_ACCESS_DENIED);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary's name extends the target's own path, so both lie in the same folder and
        // the final step is a rename, not a copy between volumes.
        const std::wstring temporary = path + L"." + temporary_letters();
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // CREATE_NEW refuses a name that is already taken, so no existing file is overwritten;
            // only this error is worth another try with new letters.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return system_reason(GetLastError());
        }
        // The object is filled in only once the file is open, so after a failed begin it stays
        // empty and write_replacement refuses it.
        file.handle = reinterpret_cast<std::intptr_t>(handle);
        file.target = text(name);
        file.temporary = from_wide(temporary);
        return text();
    }
    return system_reason(ERROR_FILE_EXISTS);
}

// A failed write leaves the temporary open and is not remembered. The caller must then abandon the
// replacement, because commit_replacement would put the incomplete content in place.
text write_replacement(file_replacement& file, std::string_view bytes) {
    if (file.handle == -1) return system_reason(ERROR_INVALID_HANDLE);
    const DWORD error = write_all(reinterpret_cast<HANDLE>(file.handle), bytes);
    return error != 0 ? system_reason(error) : text();
}

text commit_replacement(file_replacement& file) {
    if (file.handle == -1) return system_reason(ERROR_INVALID_HANDLE);
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    // Cleared before the handle is closed, so a later abandon_replacement cannot close it a second
    // time.
    file.handle = -1;
    DWORD error = 0;
    // The content must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on a file without its data.
    if (!FlushFileBuffers(handle)) error = GetLastError();
    if (!CloseHandle(handle) && error == 0) error = GetLastError();
    const std::wstring temporary = wide(file.temporary), target = wide(file.target);
    // ReplaceFileW keeps the old file's attributes and permissions; a new file is simply moved in place.
    if (error == 0 && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        file.temporary.clear();
        return text();
    }
    // Reached when there is no target yet, or when ReplaceFileW did not succeed; the move can
    // still replace an existing target. After a failure the temporary is deleted, so the
    // replacement cannot be retried without a new begin.
    if (error == 0 && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) DeleteFileW(temporary.c_str());
    file.temporary.clear();
    return error != 0 ? system_reason(error) : text();
}

// The handle is closed before the deletion because it was opened without sharing, and DeleteFileW
// fails on such a file while it is open. Repeated calls do nothing more, and the target is not
// touched.
void abandon_replacement(file_replacement& file) {
    if (file.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.handle));
    file.handle = -1;
    if (!file.temporary.empty()) DeleteFileW(wide(file.temporary).c_str());
    file.temporary.clear();
}

// The folder is joined to the name as it stands, so it must end in a separator or be empty. A
// temporary that another process is still writing is open without sharing, so its deletion fails
// and it stays.
void remove_leftover_temporaries(text_view folder, text_view name) {
    const std::wstring base = wide(name);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((wide(folder) + base + L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view leaf = found.cFileName;
        // The search pattern is looser than needed: Windows also matches it against short 8.3
        // names. Length, beginning and ending are therefore tested again on the name found.
        if (leaf.size() != base.size() + 7 || leaf.substr(0, base.size()) != base) continue;
        if (!temporary_suffix(leaf.substr(base.size()))) continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        DeleteFileW((wide(folder) + std::wstring(leaf)).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

text write_standard_output(std::string_view bytes) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) return system_reason(ERROR_INVALID_HANDLE);
    const DWORD error = write_all(output, bytes);
    return error != 0 ? system_reason(error) : text();
}

namespace {

bool file_identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileInformationByHandle(handle, &information);
}

// Asks for no access rights and shares everything, so it can open files that others hold open.
// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
HANDLE open_for_identity(text_view name) {
    return CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The final path of an open handle, without the "\\?\" prefix the system
// puts before it ("\\?\UNC\server" becomes "\\server"); empty when unknown.
text handle_path(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD got = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small the result is the size needed, terminator included; on success
    // it is the length without it. So a result at or above the buffer size means another try with
    // more room.
    if (got >= path.size()) {
        path.resize(got + 1);
        got = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
    }
    if (got == 0 || got >= path.size()) return text();
    path.resize(got);
    // Dropping seven characters from "\\?\UNC\server\share" leaves "\server\share", and the added
    // backslash makes "\\server\share".
    if (path.starts_with(L"\\\\?\\UNC\\")) path = L"\\" + path.substr(7);
    else if (path.starts_with(L"\\\\?\\")) path = path.substr(4);
    return from_wide(path);
}

// The volume and file index of an open handle; empty when unknown.
text identity_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file_identity(handle, information)) return text();
    // The two 32-bit halves form one index: high 1 and low 5 give 4294967301. The volume is part
    // of the text because an index is unique only within its volume.
    return u"volume " + decimal_text(static_cast<std::int64_t>(information.dwVolumeSerialNumber)) + u" index " +
           decimal_text((static_cast<std::int64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
}

// The check receives the path and identity of the file already open, not of the name, so it judges
// the very file that is read. It runs before any content reaches the consumer; a non-empty answer
// from it ends the call.
text read_regular_handle(HANDLE file, std::uint64_t byte_limit, const real_path_check& check, const byte_consumer& consume) {
    const text path = handle_path(file);
    if (path.empty()) return system_reason(GetLastError());
    if (text refused = check(path, identity_of(file)); !refused.empty()) return refused;
    if (GetFileType(file) != FILE_TYPE_DISK) return not_regular_file_reason;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return system_reason(GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > byte_limit) return over_size_limit_reason;
    const text failure = read_handle_in_chunks(file, consume, byte_limit);
    return failure == source_too_large_reason ? text(over_size_limit_reason) : failure;
}

}  // namespace

text read_regular_file_in_chunks(text_view name, std::uint64_t byte_limit, const real_path_check& check,
                                 const byte_consumer& consume) {
    // Opening a pipe or device by name does not wait; only disk files are read.
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_reason(GetLastError());
    text failure = read_regular_handle(file, byte_limit, check, consume);
    CloseHandle(file);
    return failure;
}

// Hard links to one file give the same text. An empty result means unknown, so two empty results
// do not show that two names are the same file.
text file_identity(text_view name) {
    if (name.empty()) return text();
    HANDLE file = open_for_identity(name);
    if (file == INVALID_HANDLE_VALUE) return text();
    text identity = identity_of(file);
    CloseHandle(file);
    return identity;
}

std::vector<text> folder_entry_names(text_view folder) {
    std::vector<text> names;
    // An empty folder stands for the current one; this also guarantees a last character for the
    // test that follows.
    std::wstring pattern = wide(folder.empty() ? text_view(u".") : folder);
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A folder that cannot be searched gives an empty list, which the caller cannot tell from a
    // folder without entries.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view leaf = found.cFileName;
        if (leaf != L"." && leaf != L"..") names.push_back(from_wide(found.cFileName, leaf.size()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

text real_path(text_view name) {
    if (name.empty()) return text();
    HANDLE file = open_for_identity(name);
    if (file == INVALID_HANDLE_VALUE) return text();
    text path = handle_path(file);
    CloseHandle(file);
    return path;
}

// An empty second name stands for standard input, which shows whether input was redirected from
// the first file. Both handles stay open during the comparison, since a file index may be reused
// once its file is gone.
bool same_existing_file(text_view a, text_view b) {
    HANDLE first = open_for_identity(a);
    HANDLE second = b.empty() ? GetStdHandle(STD_INPUT_HANDLE) : open_for_identity(b);
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    const bool same = file_identity(first, one) && file_identity(second, other) &&
                      one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                      one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
    if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
    // The standard input handle belongs to the process and must stay open.
    if (!b.empty() && second != INVALID_HANDLE_VALUE) CloseHandle(second);
    return same;
}

// The output is cleared first and filled only on success, so a failed call never hands back part
// of a file.
text read_small_regular_file(text_view name, std::size_t limit, std::string& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_reason(GetLastError());
    LARGE_INTEGER size{};
    text failure;
    if (GetFileType(file) != FILE_TYPE_DISK) failure = not_regular_file_reason;
    else if (!GetFileSizeEx(file, &size)) failure = system_reason(GetLastError());
    else if (static_cast<unsigned long long>(size.QuadPart) > limit) failure = over_size_limit_reason;
    if (failure.empty()) {
        std::string content;
        failure = read_handle_in_chunks(
            file,
            [&content, limit](std::string_view chunk) {
                // Keeps at most one byte beyond the limit, enough to prove the file too long: with
                // a limit of 10, a 64-byte chunk stores 11 bytes, later chunks are dropped, and 11
                // > 10 gives the failure.
                if (content.size() <= limit) content.append(chunk.substr(0, limit + 1 - content.size()));
            },
            no_limit);
        if (failure.empty() && content.size() > limit) failure = over_size_limit_reason;
        if (failure.empty()) bytes = std::move(content);
    }
    CloseHandle(file);
    return failure;
}

char16_t path_separator() { return u'\\'; }
bool is_path_separator(char16_t c) { return c == u'/' || c == u'\\'; }

// Counts the leading part that names a drive or share: 15 for "\\server\share\docs", 3 for
// "C:\docs", 2 for "C:docs", 1 for "\docs" and 0 for "docs". A share without a closing separator
// counts to its end.
std::size_t path_root_length(text_view path) {
    if (path.size() >= 2 && is_path_separator(path[0]) && is_path_separator(path[1])) {
        std::size_t end = 2, parts = 0;
        while (end < path.size() && parts < 2) {
            if (is_path_separator(path[end])) ++parts;
            ++end;
        }
        return end;
    }
    if (path.size() >= 2 && path[1] == u':') return path.size() >= 3 && is_path_separator(path[2]) ? 3 : 2;
    return !path.empty() && is_path_separator(path[0]) ? 1 : 0;
}

bool file_names_ignore_case() { return true; }
bool same_path_text(text_view a, text_view b) { return lower(a) == lower(b); }

// The result ends in a separator, so a name can be appended directly. The first call returns the
// size with the terminator, the second the length without it.
text current_folder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return text();
    std::wstring buffer(size, L'\0');
    const DWORD got = GetCurrentDirectoryW(size, buffer.data());
    // The current folder belongs to the whole process and may change to a longer one between the
    // two calls; the result is then empty rather than cut short.
    if (got == 0 || got >= size) return text();
    buffer.resize(got);
    if (buffer.back() != L'\\') buffer.push_back(L'\\');
    return from_wide(buffer);
}

bool file_exists(text_view path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool path_exists(text_view path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

change_access change_access_of(text_view path) {
    if (!path_exists(path)) return {};
    return {true, false, true};
}

// Follows the same two-call pattern as current_folder. An unset or empty variable gives an empty
// text.
text home_folder() {
    const DWORD size = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
    if (size == 0) return text();
    std::wstring buffer(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"USERPROFILE", buffer.data(), size);
    if (got == 0 || got >= size) return text();
    buffer.resize(got);
    if (buffer.back() != L'\\' && buffer.back() != L'/') buffer.push_back(L'\\');
    return from_wide(buffer);
}

bool folder_writable(text_view folder) {
    // Only creating a file tells: folder rights are not a read-only attribute.
    if (folder.empty()) return false;
    // The folder must end in a separator. The process id keeps the probes of two running processes
    // apart, and the file vanishes when its handle is closed.
    const std::wstring probe = wide(folder) + L"ZarnetPlus.probe" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool make_folder(text_view folder) {
    std::error_code failure;
    const std::filesystem::path path(wide(folder));
    std::filesystem::create_directories(path, failure);
    // create_directories also returns false when the folder already exists, so the answer comes
    // from looking at the result. The error_code forms report failures without throwing.
    return std::filesystem::is_directory(path, failure);
}

text program_file_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (size == 0) return text();
        // A path that does not fit is cut and the buffer size returned, so only a smaller result
        // is complete. The buffer doubles from 260 up to 33280 characters, past the longest path
        // Windows allows, before giving up.
        if (size < buffer.size()) return from_wide(buffer.data(), size);
        if (buffer.size() >= 32768) return text();
        buffer.resize(buffer.size() * 2);
    }
}

temporary_file_guard::temporary_file_guard(const std::string&) {}
temporary_file_guard::~temporary_file_guard() = default;

void remove_temporaries_on_stop_signals() {}

// Answers true only when the id surely has no other live process behind it; when in doubt, for
// example when access is denied, it answers false. The process's own id counts as gone because no
// other process can hold it now.
bool process_is_gone(long long process_id) {
    if (process_id <= 0) return false;
    if (process_id == static_cast<long long>(GetCurrentProcessId())) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id));
    // OpenProcess reports ERROR_INVALID_PARAMETER for an id that no process has.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    // An ended process can still be opened while someone holds a handle to it. Its object is then
    // signaled, which a wait of zero milliseconds detects without blocking.
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

}  // namespace zp
