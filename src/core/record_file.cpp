/*
 * Reads and writes whole files and looks after the folders they sit in. Reads fill a private
 * buffer and hand it over once it is complete, while WriteFileAtomic goes through a temporary name
 * and a rename. TSyncedFiles handles a set of files: Write keeps each descriptor open and Sync
 * waits for them all, after which the caller can rename the files into place and call SyncFolder.
 */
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
        // A short count means the end of the file or an error, and ferror tells which. A file of
        // exactly 65536 bytes takes a second pass that reads 0.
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
    // Buffered data can fail to reach the file as late as the flush or the close, so both are
    // checked before the rename.
    if (std::fflush(f) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        // Taken before remove, which may change errno.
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

bool TSyncedFiles::Write(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Listed before the first byte is written, so that a file whose write fails is still closed
    // and removed by Abandon.
    open_.push_back({path, fd});
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what it took; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    // Start the writing out now; Sync waits for it.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool TSyncedFiles::Sync() {
    bool ok = true;
    for (Open& f : open_) {
        if (::fsync(f.fd) != 0) ok = false;
        if (::close(f.fd) != 0) ok = false;
        f.fd = -1;
    }
    // One failure removes the whole set, including the files that synced well.
    if (!ok) {
        for (const Open& f : open_)
            std::remove(f.path.c_str());
    }
    open_.clear();
    return ok;
}

void TSyncedFiles::Abandon() {
    for (const Open& f : open_) {
        if (f.fd >= 0) ::close(f.fd);
        std::remove(f.path.c_str());
    }
    open_.clear();
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::string& path) {
    std::remove(path.c_str());
}

void SyncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: a folder that cannot be opened is passed over and the caller is not told.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool MakeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    // errno is tested before stat can change it. An existing plain file of that name gives false.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace kv
