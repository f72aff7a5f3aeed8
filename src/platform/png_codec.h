#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// PNG streams of 0x00RRGGBB pixels, top-down rows. Encoding is deterministic: fixed settings and
// no time or text chunks, so the same pixels always give the same bytes.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);
// Raises std::runtime_error on damaged data.
void DecodePng(const uint8_t* data, std::size_t size, int& width, int& height, std::vector<uint32_t>& pixels);
// Writes a PNG file (screenshots, contact sheets); raises std::runtime_error on failure.
void WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels);

} // namespace plat
