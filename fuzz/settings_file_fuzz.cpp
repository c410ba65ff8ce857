// Bytes of a settings file through the reader: what was read, saved in the
// fixed layout and read again, gives the same values.

#include "fuzz/fuzz_support.h"
#include "shell/settings.h"

namespace {

bool same_values(const zp::settings& a, const zp::settings& b) {
    return a.main_x == b.main_x && a.main_y == b.main_y && a.main_w == b.main_w && a.main_h == b.main_h &&
           a.font_size == b.font_size && a.data_folder == b.data_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zp::settings read = zp::settings_from_bytes(zp::fuzz::bytes_of(data, size));
    const std::string saved = zp::settings_file_bytes(read);
    const zp::settings read_again = zp::settings_from_bytes(saved);
    zp::fuzz::require(same_values(read, read_again), "saving what was read and reading it again keeps the values");
    zp::fuzz::require(zp::settings_file_bytes(read_again) == saved, "saving the values again gives the same bytes");
    return 0;
}
