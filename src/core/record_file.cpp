#include "core/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/game_error.h"

namespace kv {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        data.insert(data.end(), buf, buf + n);
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) return false;
    out.swap(data);
    return true;
}

bool ReadRecordBytes(const std::string& path, void* dest, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> buf(size);
    std::size_t n = size == 0 ? 0 : std::fread(buf.data(), 1, size, f);
    std::fclose(f);
    if (n != size) return false;
    if (size) std::memcpy(dest, buf.data(), size);
    return true;
}

void WriteFileAtomic(const std::string& path, const std::vector<FilePiece>& pieces) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw GameError("Cannot create file " + path + ": " + std::strerror(errno));
    bool ok = true;
    for (const FilePiece& p : pieces) {
        if (p.size && std::fwrite(p.data, 1, p.size, f) != p.size) ok = false;
    }
    if (std::fflush(f) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::remove(tmp.c_str());
        throw GameError("Cannot write file " + path + ": " + std::strerror(err));
    }
}

void WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
    WriteFileAtomic(path, std::vector<FilePiece>{{data, size}});
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool DirExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileSynced(const std::string& path, const std::vector<FilePiece>& pieces) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const FilePiece& p : pieces)
        if (ok && p.size && std::fwrite(p.data, 1, p.size, f) != p.size) ok = false;
    if (std::fflush(f) != 0) ok = false;
    if (ok && ::fsync(::fileno(f)) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::string& path) {
    std::remove(path.c_str());
}

void SyncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool MakeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace kv
