// The file and system services each platform supplies to the core
// (platform/posix/ on Linux, platform/win32/ on Windows). The rules built on them
// (reading rule, report bytes, settings layout) live in the core and are the
// same everywhere.
//
// files/ sits on text/ and analysis/: reading sources and their #INCLUDE
// files, writing reports, replacing files whole, lossless file names and the
// messages about them, for the command, the language server and the desktops
// alike. It has no window and calls no platform API: the services below are
// what platform/posix/ or platform/win32/ implement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace zp {

using byte_consumer = std::function<void(std::string_view chunk)>;

// Opens an existing file for reading (read access, no sharing where the
// platform has share modes) and hands its bytes to `consume` in chunks of any
// size, in order. Gives the system's reason when the file cannot be opened or
// read (a folder counts as unreadable), the empty text on success.
text read_file_in_chunks(text_view name, const byte_consumer& consume);

// The most bytes a source file may hold (a program of more characters would
// not fit the analysis), and the reasons given for what is no source file.
inline constexpr std::uint64_t source_byte_limit = std::uint64_t(1) << 30;
inline constexpr char16_t source_too_large_reason[] = u"larger than the 1 GB a program may have";
inline constexpr char16_t source_is_device_reason[] = u"a device, not a file";

// Reads a source file as read_file_in_chunks does, refusing a device or a
// socket (a device such as /dev/zero never ends) and more than
// source_byte_limit bytes: a regular file that size before reading, a pipe
// once that many bytes have come.
text read_source_file_in_chunks(text_view name, const byte_consumer& consume);

// Decides on the file opened (see read_regular_file_in_chunks): its real
// path and its identity (as file_identity gives it).
using real_path_check = std::function<text(text_view real_path, text_view identity)>;

// Reads a regular file of at most `byte_limit` bytes as read_file_in_chunks
// does; a bigger one gives over_size_limit_reason. It is opened without
// waiting (a FIFO with or without a writer, a device), and anything but a
// regular file is refused (a folder with the system's reason). Before a byte
// is read, `check` gets the real path and the identity of the file that was
// opened; a reason it gives ends the read with that reason, so the decision
// is made on the file read, not on a name. Anything but a regular file gives
// not_regular_file_reason.
text read_regular_file_in_chunks(text_view name, std::uint64_t byte_limit, const real_path_check& check,
                                 const byte_consumer& consume);

// What tells an existing file apart from every other, whatever path leads to
// it (links, letter case): its device and inode, on Windows its volume and
// file index, as a text; empty when there is no such file.
text file_identity(text_view name);

// The names of a folder's entries, "." and ".." left out, in no set order;
// none when it cannot be read.
std::vector<text> folder_entry_names(text_view folder);

// The real path of an existing file or folder: absolute, with links, "."
// and ".." resolved; empty when there is none.
text real_path(text_view name);

// The process's standard input, read to its end, at most source_byte_limit bytes.
text read_standard_input_in_chunks(const byte_consumer& consume);

// Creates the file, or truncates an existing one, and writes the bytes whole.
// Gives the system's reason on failure, the empty text on success.
text write_whole_file(text_view name, std::string_view bytes);

// A file being replaced: the new bytes go to a temporary file beside it
// (the name followed by ".", the process id, "." and six letters or digits), which is renamed over
// it only once every byte is written and flushed. Until then the old file is
// untouched; a replacement that fails or is abandoned leaves no temporary.
struct file_replacement {
    std::intptr_t handle = -1;  // the temporary file's descriptor or HANDLE; -1 when none is open
    text target;                // the file replaced: the final target when the name is a symbolic link
    text temporary;
    int guard_slot = -1;        // where a stop signal finds the temporary
};

// Starts replacing `name`. A folder, or an existing file the user may not
// write (no write permission, or a read-only file), is refused and left as it
// is. The temporary file gets the existing file's permissions, or those of a
// newly created file. Gives the system's reason on failure, the empty text on
// success.
text begin_replacement(file_replacement& file, text_view name);
text write_replacement(file_replacement& file, std::string_view bytes);
// Flushes the temporary file to the disk and renames it over the target.
text commit_replacement(file_replacement& file);
// Closes and removes the temporary file; the target stays as it was.
void abandon_replacement(file_replacement& file);

// The three steps at once. False (and `name` untouched, no temporary left)
// when any step fails.
bool replace_file_atomically(text_view name, std::string_view bytes);

// Removes from `folder` (ending in the separator) the temporary files that
// replacements of `name` left behind when the program was killed: only
// regular files of the user whose names are `name` + "." + a process id that
// no longer runs + "." + six letters or digits (or, from before the id was
// in the name, `name` + "." + six letters or digits).
void remove_leftover_temporaries(text_view folder, text_view name);

// Stop signals and temporary files. While a guard lives, the temporary file
// it names (by its native bytes) is removed when SIGINT, SIGTERM or SIGHUP
// ends the process, once `remove_temporaries_on_stop_signals` has installed
// the handlers; they then end the process as the signal would. Replacements
// (`begin_replacement`) guard their temporaries themselves. At most a few
// are guarded at once; more are left unguarded. (On Windows, where a console
// program is ended without such a signal, guards do nothing.)
class temporary_file_guard {
public:
    explicit temporary_file_guard(const std::string& native_name);
    ~temporary_file_guard();
    temporary_file_guard(const temporary_file_guard&) = delete;
    temporary_file_guard& operator=(const temporary_file_guard&) = delete;

private:
    int slot_ = -1;
};
void remove_temporaries_on_stop_signals();

// True when no process of that id runs (or it is this process's own id: a
// temporary named with it is one this run has not made yet).
bool process_is_gone(long long process_id);

// Writes the bytes to the process's standard output; the system's reason on failure.
text write_standard_output(std::string_view bytes);

// True when the two names are one existing file (the same file identity, also
// through links); `b` empty means standard input.
bool same_existing_file(text_view a, text_view b);

// Reads a regular file of at most `limit` bytes whole, without waiting on
// anything that is not a regular file (a pipe, a device). For anything else,
// a bigger file or an unreadable one `bytes` stays empty and the reason is
// given: the system's, or one of the two below; the empty text on success.
text read_small_regular_file(text_view name, std::size_t limit, std::string& bytes);
inline constexpr char16_t not_regular_file_reason[] = u"not a regular file";
inline constexpr char16_t over_size_limit_reason[] = u"larger than its size limit";

// The platform's path rules. On Linux "/" separates a path's parts, a root is
// "/" and letter case counts; on Windows "\\" (written) and "/" separate, a
// root is also "\\", "X:", "X:\\" or "\\\\server\\share\\", and the letter case
// of file names is ignored.
// The separator the platform writes.
char16_t path_separator();
bool is_path_separator(char16_t c);
// The length of the root an absolute path begins with; 0 for a relative path.
std::size_t path_root_length(text_view path);
bool file_names_ignore_case();
// True when two paths are one by the platform's letter-case rule.
bool same_path_text(text_view a, text_view b);

// The process's current folder ending in the separator; empty when unknown.
text current_folder();

// True when a file (not a folder) of that path exists; size does not matter.
bool file_exists(text_view path);

// True when anything of that path exists: a file, a folder, a link (even a broken one).
bool path_exists(text_view path);

// Who may change a folder or a file (links followed), for deciding whether
// to trust what it holds. On Windows, whose rights are access lists rather
// than modes, an existing path counts as the user's own and no one else's.
struct change_access {
    bool exists = false;
    bool others_may_write = false;       // its group or every user may write to it
    bool owned_by_user_or_root = false;  // its owner is the user running the program or root
};
change_access change_access_of(text_view path);

// The user's home folder ending in the separator ($HOME, %USERPROFILE%); empty when unknown.
text home_folder();

// True when files can be created in the folder (false for the empty name).
bool folder_writable(text_view folder);

// Creates the folder and its missing parents; true when it exists afterwards.
bool make_folder(text_view folder);

// The full path of the running program file; empty when the system cannot tell.
text program_file_path();

}  // namespace zp
