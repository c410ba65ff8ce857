// The identifier record behind a GUID text such as
// "{f1b32785-6fba-4fcf-9d55-7b8e7f157091}", built from its five groups.
#pragma once

#include <array>
#include <cstdint>

#include "text/text.h"

namespace zp {

struct guid_record {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const guid_record&) const = default;
};

// Groups 1 to 3 read as hexadecimal into data1..data3 (low bits only); group
// 4 padded or cut to 4 digits gives data4[0..1], group 5 to 12 digits gives
// data4[2..7]. A missing group counts as zeros.
guid_record guid_from_text(text_view guid_text);

}  // namespace zp
