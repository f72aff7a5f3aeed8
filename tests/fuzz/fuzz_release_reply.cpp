// The release check's reply: the input is what the content server sent. Its first byte picks an
// occurrence and its next bytes a tag, to search the rest with.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/release_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kv::TReleaseInfo info = kv::ReadReleaseReply(text);
    for (const std::string& p : info.Paragraphs)
        if (p.size() > 255) __builtin_trap();
    if (info.ServiceNotice && (info.UpdateAvailable || info.Paragraphs.size() != 1)) __builtin_trap();

    if (size >= 2) {
        const size_t tagLength = 1 + data[1] % 12;
        if (size >= 2 + tagLength) {
            const std::string_view tag = text.substr(2, tagLength);
            const std::string value = kv::GetTagValue(tag, text, data[0] % 8 - 1);
            // A value never holds the "<" that ends it and lies inside the text.
            if (value.find('<') != std::string::npos || value.size() > size) __builtin_trap();
            if (!value.empty() && text.find(value) == std::string_view::npos) __builtin_trap();
        }
    }
    const std::string encoded = kv::PercentEncode(text);
    for (char c : encoded)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '%' || c == '-' || c == '.' || c == '_' ||
              c == '~'))
            __builtin_trap();
    return 0;
}
