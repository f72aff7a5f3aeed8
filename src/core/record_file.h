#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

// Whole-file helpers for the game's fixed-size records. Reads are all or nothing: the target is
// written only when a whole record was read. Writes go to a temporary name and are renamed into
// place, so a failed write never leaves a damaged file behind.

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Reads the first size bytes (more may follow); false when missing or shorter.
bool ReadRecordBytes(const std::string& path, void* dest, std::size_t size);
// Writes data atomically; raises GameError on failure.
void WriteFileAtomic(const std::string& path, const void* data, std::size_t size);
// Writes several pieces as one file atomically; raises GameError on failure.
struct FilePiece {
    const void* data;
    std::size_t size;
};
void WriteFileAtomic(const std::string& path, const std::vector<FilePiece>& pieces);

bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
// Creates one folder level; true when it exists afterwards.
bool MakeDir(const std::string& path);

// Files written together and flushed to the disk together: each file's way to the disk starts as
// soon as it is written, so the disk works on one while the next is written. Files not yet synced
// are removed when the set is abandoned or destroyed.
class TSyncedFiles {
  public:
    TSyncedFiles() = default;
    TSyncedFiles(const TSyncedFiles&) = delete;
    TSyncedFiles& operator=(const TSyncedFiles&) = delete;
    ~TSyncedFiles() { Abandon(); }
    // Creates or truncates the file and writes the data; false on any failure.
    bool Write(const std::string& path, const void* data, std::size_t size);
    // Waits until every file written is on the disk and closes them; false on any failure.
    bool Sync();
    // Closes and removes every file not synced yet.
    void Abandon();

  private:
    struct Open {
        std::string path;
        int fd;
    };
    std::vector<Open> open_;
};
bool RenameFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Flushes a folder's entries (renames within it) to the disk.
void SyncFolder(const std::string& path);

template <class T> bool ReadRecord(const std::string& path, T& rec) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadRecordBytes(path, &rec, sizeof(T));
}
template <class T> void WriteRecord(const std::string& path, const T& rec) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteFileAtomic(path, &rec, sizeof(T));
}

// A file that is a run of records read to its end; a trailing part-record fails the read.
template <class T> bool ReadRecordsToEnd(const std::string& path, std::vector<T>& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() % sizeof(T) != 0) return false;
    std::vector<T> recs(bytes.size() / sizeof(T));
    if (!bytes.empty()) std::memcpy(static_cast<void*>(recs.data()), bytes.data(), bytes.size());
    out.swap(recs);
    return true;
}

} // namespace kv
