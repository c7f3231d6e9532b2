#pragma once
// The ways the block scanner can scan (block_scanner.hpp), one for each row of the table of
// variants in CMakeLists.txt, in its order, slowest first: which of them a build holds, their
// flags and what each needs of the processor are all there (variant_table.hpp reads them).

#include "variant_rows.hpp"

namespace quendral::byte_scan {

enum class variant : unsigned char {
#define QUENDRAL_SCAN_NAME_OF(name, held, targets, needs) name,
    QUENDRAL_SCAN_VARIANT_ROWS(QUENDRAL_SCAN_NAME_OF)
#undef QUENDRAL_SCAN_NAME_OF
};

}  // namespace quendral::byte_scan
