// File and system services on Windows: CreateFileW, ReadFile and WriteFile
// with the share and creation modes the shell relies on, MoveFileExW for the
// atomic replacement, GetModuleFileNameW.

#include <windows.h>

#include <filesystem>

#include "shell/platform_files.h"
#include "shell/win32/win32_text.h"

namespace zp {

namespace {

// Gives the shell its file access through Win32 handles and turns system errors into readable
// reasons. Both readers pass their handle to one loop, which feeds the consumer block by block,
// and both writers go through write_all. The functions that read or write and return a text give
// an empty one for success, while program_file_path gives an empty one for failure. GetLastError
// has to be read before the next system call can replace its value.
constexpr DWORD chunk_size = 1 << 16;

text read_handle_in_chunks(HANDLE handle, const byte_consumer& consume) {
    std::string chunk(chunk_size, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, chunk.data(), chunk_size, &got, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writing end was closed reports ERROR_BROKEN_PIPE instead of a read of 0
            // bytes, so these codes are a normal end.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return text();
            return system_reason(error);
        }
        if (got == 0) return text();
        // The view points into the buffer that the next read overwrites, so the consumer must copy
        // what it keeps.
        consume(std::string_view(chunk.data(), got));
    }
}

// Writes all bytes; gives the error code of the first failed write, or 0.
DWORD write_all(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, so the data goes out in pieces of at most 1 GiB.
        const DWORD piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD put = 0;
        if (!WriteFile(handle, bytes.data(), piece, &put, nullptr)) return GetLastError();
        // A write that succeeds with 0 bytes would otherwise repeat this loop for ever.
        if (put == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(put);
    }
    return 0;
}

}  // namespace

text system_reason(unsigned long error_code) {
    wchar_t* message = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    text reason = size > 0 && message ? from_wide(message, size) : u"error " + decimal_text(error_code);
    if (message) LocalFree(message);
    // System messages end in a full stop and a line break; without them the reason fits inside a
    // longer line.
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ' ||
                               reason.back() == u'.'))
        reason.pop_back();
    return reason;
}

text read_file_in_chunks(text_view name, const byte_consumer& consume) {
    // Share mode 0: the open fails while another handle to the file is open, and others are kept
    // out until the close.
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_reason(GetLastError());
    text failure = read_handle_in_chunks(file, consume);
    CloseHandle(file);
    return failure;
}

text read_standard_input_in_chunks(const byte_consumer& consume) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return system_reason(ERROR_INVALID_HANDLE);
    return read_handle_in_chunks(input, consume);
}

text write_whole_file(text_view name, std::string_view bytes) {
    const std::wstring path = wide(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // CREATE_ALWAYS is refused for an existing hidden or system file, which TRUNCATE_EXISTING
        // can still open. The first error is kept because the second attempt replaces it.
        const DWORD create_error = GetLastError();
        file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE) return system_reason(create_error);
    }
    DWORD error = write_all(file, bytes);
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    return error != 0 ? system_reason(error) : text();
}

bool replace_file_atomically(text_view name, std::string_view bytes) {
    const std::wstring path = wide(name);
    // The temporary file lies beside the target, so the move stays on one volume; the process id
    // keeps two running programs apart.
    const std::wstring temporary = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The bytes are flushed before the move, so the old file is replaced after the new content has
    // been written out.
    bool written = write_all(file, bytes) == 0 && FlushFileBuffers(file);
    if (!CloseHandle(file)) written = false;
    if (written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

bool file_exists(text_view path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool folder_writable(text_view folder) {
    // Only creating a file tells: folder rights are not a read-only attribute.
    if (folder.empty()) return false;
    // The name is appended directly, so the folder must end with a separator. The probe disappears
    // when its handle is closed.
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
    // create_directories gives false for a folder that already exists, so the outcome is judged by
    // whether the folder is there.
    return std::filesystem::is_directory(path, failure);
}

text program_file_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (size == 0) return text();
        if (size < buffer.size()) return from_wide(buffer.data(), size);
        // A full buffer means the path was cut. The size doubles from 260 to 33280, and a path
        // that does not fit even then gives an empty text.
        if (buffer.size() >= 32768) return text();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace zp
