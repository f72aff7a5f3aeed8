#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kv {

// A length-prefixed byte string of at most 255 bytes (Windows-1252), 256 bytes in records.
// Assignment and concatenation cut at 255 bytes; the unused tail is always zero so files that
// hold it are reproducible.
struct ShortString {
    uint8_t len = 0;
    char ch[255] = {};

    ShortString() = default;
    ShortString(const char* s) { Assign(std::string_view(s)); }
    ShortString(std::string_view s) { Assign(s); }
    ShortString(const std::string& s) { Assign(std::string_view(s)); }

    ShortString& operator=(std::string_view s) {
        Assign(s);
        return *this;
    }
    ShortString& operator=(const char* s) { return *this = std::string_view(s); }
    ShortString& operator=(const std::string& s) { return *this = std::string_view(s); }

    void Assign(std::string_view s) {
        std::size_t n = s.size() > 255 ? 255 : s.size();
        // s may alias ch, so move before clearing the tail; an empty view may hold no pointer.
        if (n != 0) std::memmove(ch, s.data(), n);
        std::memset(ch + n, 0, 255 - n);
        len = static_cast<uint8_t>(n);
    }

    std::string_view View() const { return std::string_view(ch, len); }
    std::string Str() const { return std::string(ch, len); }
    int32_t Length() const { return len; }
    bool Empty() const { return len == 0; }
    // 1-based character access as the game's texts count; out of range gives 0.
    char CharAt1(int32_t i) const { return (i >= 1 && i <= len) ? ch[i - 1] : '\0'; }

    ShortString& operator+=(std::string_view s) {
        std::size_t room = 255 - len;
        std::size_t n = s.size() > room ? room : s.size();
        std::memmove(ch + len, s.data(), n);
        len = static_cast<uint8_t>(len + n);
        return *this;
    }
    friend ShortString operator+(ShortString a, std::string_view b) { return a += b; }
    friend ShortString operator+(ShortString a, const ShortString& b) { return a += b.View(); }
    friend ShortString operator+(ShortString a, const char* b) { return a += std::string_view(b); }
    friend ShortString operator+(ShortString a, const std::string& b) { return a += std::string_view(b); }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.View() == b.View(); }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const ShortString& a, const char* b) { return a.View() == std::string_view(b); }
};
static_assert(sizeof(ShortString) == 256);

} // namespace kv
