// Any text through the group pattern and the identifier record: matches are
// non-empty, never overlap (so together never longer than the text), and the
// record is read from them whatever they are.

#include "fuzz/fuzz_support.h"
#include "text/group_pattern.h"
#include "shell/known_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    const zp::text t = zp::fuzz::units_of(zp::fuzz::bytes_of(data, size));
    require(zp::nth_match(t, 0).empty() && zp::nth_match(t, -1).empty(), "no match is counted below 1");

    std::size_t matched = 0;
    for (long long n = 1;; ++n) {
        const zp::text group = zp::nth_match(t, n);
        if (group.empty()) break;
        require(group.size() <= t.size(), "a group is never longer than its text");
        matched += group.size();
        require(matched <= t.size(), "the groups together are never longer than their text");
    }
    const zp::guid_record record = zp::guid_from_text(t);
    (void)record;
    return 0;
}
