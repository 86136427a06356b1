// Pictures: JPEG, PNG and BMP from any bytes.
#include "fuzz_support.h"
#include "platform/engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    std::string reason;
    const auto image = DecodeImage({data, size}, &reason);
    // The libpng peak is checked before the result, so the bound holds for refused pictures too:
    // the input's size plus a fixed allowance.
    fuzz::Require(LastPngLibraryPeak() <= size + MaxPngLibraryBytesBeyondFile,
                  "libpng held no more than the file's bytes describe");
    if (!image) {
        fuzz::Require(!reason.empty(), "a failure without a reason");
        return 0;
    }
    // The area is multiplied in 64 bits, so two sides each within MaxImageSide cannot overflow an
    // int before being compared.
    fuzz::Require(image->width > 0 && image->height > 0 && image->width <= MaxImageSide &&
                      image->height <= MaxImageSide &&
                      std::int64_t(image->width) * image->height <= MaxImagePixels,
                  "sides within the limits");
    // The expected size is computed in size_t: width × height × 4 bytes of RGBA.
    fuzz::Require(image->rgba.size() == std::size_t(image->width) * std::size_t(image->height) * 4,
                  "four bytes a pixel");
    return 0;
}
