// Recovery folders of replay sessions and the archive packed from them.
#include "state/cyc_replay_archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "util/file.h"
#include "util/zip_writer.h"

namespace fs = std::filesystem;

namespace {

// "run" is tried first, then "run01" up to "run0999", so the last attempt number in use is 999.
constexpr int kMaxNameAttempts = 1000; // the name itself and 999 numbered ones
constexpr uint32_t kMaxSegments = 360;
// 512 MiB, which keeps each member's sizes inside ZIP's 32-bit fields and zlib's `uInt` counts.
constexpr uint64_t kMaxMemberBytes = uint64_t{512} << 20;
// One below 0xFFFFFFFF, the value ZIP reserves to say that the real offset stands in a ZIP64
// record.
constexpr uint64_t kMaxZipOffset = 0xFFFFFFFE;
// Written inside the recovery folder, so a half-written archive left by a killed run is found
// there and deleted by `settle`.
constexpr const char* kTemporaryName = "session.zip.tmp";
constexpr const char* kLogMember = "session.log";
constexpr const char* kRecoverySuffix = ".partial";
constexpr int kMaxRecoveredNames = 999;

// Call it directly after the failed call: the text comes from `errno`, which later calls may
// overwrite.
[[noreturn]] void fail_errno(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// `capacity` must be at least 1, since 0 - 1 would wrap to a huge size. Longer text is cut, but
// `cyc_archive_begin` has checked the fit before it copies.
void copy_text(char* out, size_t capacity, const std::string& text) {
    const size_t size = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), size);
    out[size] = '\0';
}

// The archive being written: members appended front to back, the central directory after the last.
class Archive {
public:
    // O_TRUNC starts over on a leftover temporary file, and O_NOFOLLOW refuses a symbolic link in
    // its place.
    explicit Archive(const fs::path& path)
        : out_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666)) {
        if (!out_) fail_errno("cannot create the temporary archive");
    }

    void add(const fs::path& source, const std::string& member_name);

    // Writes the central directory and the end record, then flushes and closes the file.
    void finish();

    // Kept after the data is written because two later steps need it: `finish` repeats the values
    // in the central directory, and `remove_packed` finds the files to delete through `source`.
    struct Member {
        fs::path source;
        std::string name;
        uint32_t local_header_offset = 0;
        uint32_t uncompressed_size = 0;
        uint32_t compressed_size = 0;
        uint32_t crc32 = 0;
        uint16_t method = 0;
    };
    const std::vector<Member>& members() const { return members_; }

private:
    // `position_` counts the bytes written so far and so is the offset of the next header. Every
    // write to the archive must go through here or the recorded offsets drift.
    void write(const void* data, size_t size) {
        if (size == 0) return;
        if (!file_write_all(out_.get(), data, size)) fail_errno("cannot write the archive");
        position_ += size;
    }
    // The local header and the central record are both built here, so the two agree. The fixed
    // time and date keep the files' own times out of the archive.
    ZipMemberRecord record(const Member& member) const {
        ZipMemberRecord record;
        record.name = member.name;
        record.flags = kZipFlagUtf8Name;
        record.method = member.method;
        record.time = 0;
        record.date = kZipDate1980;
        record.crc32 = member.crc32;
        record.compressed_size = member.compressed_size;
        record.uncompressed_size = member.uncompressed_size;
        record.local_header_offset = member.local_header_offset;
        return record;
    }

    FileDescriptor out_;
    uint64_t position_ = 0;
    std::vector<Member> members_;
};

// Reads the whole file into memory, because the local header stands before the data and already
// carries its checksum and both sizes. Throws on any failure, which leaves the archive unusable;
// callers then give up the whole pack.
void Archive::add(const fs::path& source, const std::string& member_name) {
    struct stat info {};
    // `lstat` does not follow links, so a symbolic link fails the regular-file test even when its
    // target is a regular file.
    if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw std::runtime_error("missing replay file");
    if (static_cast<uint64_t>(info.st_size) > kMaxMemberBytes)
        throw std::runtime_error("oversized replay file");

    const std::optional<std::vector<uint8_t>> read = file_read_all(source, kMaxMemberBytes);
    // A file that shrank since the size check is refused. One that grew in between, as a log still
    // being written may, goes in with the bytes that were read.
    if (!read || read->size() < static_cast<uint64_t>(info.st_size))
        throw std::runtime_error("cannot read replay file");
    const std::vector<uint8_t>& data = *read;

    // Checked before the cast below: an offset past 32 bits would be cut off and point into
    // another member.
    if (position_ > kMaxZipOffset) throw std::runtime_error("ZIP size limit");
    Member member;
    member.source = source;
    member.name = member_name;
    member.local_header_offset = static_cast<uint32_t>(position_);
    // The member starts out as stored: method 0 and equal sizes. Only a successful, smaller
    // deflate below changes that, so a zlib failure costs space but not the member.
    member.uncompressed_size = member.compressed_size = static_cast<uint32_t>(data.size());

    std::vector<uint8_t> deflated;
    // An empty file keeps checksum 0 and method 0 and consists of its header alone.
    if (!data.empty()) {
        member.crc32 = static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
        deflated.resize(compressBound(static_cast<uLong>(data.size())));
        z_stream stream{};
        // Negative window bits give a raw deflate stream without the zlib header and trailer,
        // which is what ZIP method 8 holds. Level 3 leans towards speed.
        if (deflateInit2(&stream, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
            stream.next_in = const_cast<Bytef*>(data.data());
            stream.avail_in = static_cast<uInt>(data.size());
            stream.next_out = deflated.data();
            stream.avail_out = static_cast<uInt>(deflated.size());
            // Everything goes through in one call, so any result but Z_STREAM_END means the output
            // is incomplete. The result must also be strictly smaller: 1000 bytes that deflate to
            // 999 are compressed, 1000 that deflate to 1000 are stored.
            if (deflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out < data.size()) {
                member.method = 8;
                member.compressed_size = static_cast<uint32_t>(stream.total_out);
            }
            deflateEnd(&stream);
        }
    }

    std::vector<uint8_t> header;
    zip_append_local_header(header, record(member));
    write(header.data(), header.size());
    if (member.method == 8)
        write(deflated.data(), member.compressed_size);
    else
        write(data.data(), data.size());
    // Listed only after header and data are written, so the central directory names no partial
    // member.
    members_.push_back(std::move(member));
}

void Archive::finish() {
    if (position_ > kMaxZipOffset) throw std::runtime_error("ZIP size limit");
    const uint64_t central_start = position_;
    std::vector<uint8_t> central;
    for (const Member& member : members_)
        zip_append_central_record(central, record(member));
    write(central.data(), central.size());
    // Checked again after the directory is written: with the end below the limit, the directory's
    // size fits 32 bits as well as its start.
    if (position_ > kMaxZipOffset) throw std::runtime_error("ZIP size limit");

    std::vector<uint8_t> end;
    zip_append_end_record(end, static_cast<uint32_t>(members_.size()),
                          static_cast<uint32_t>(position_ - central_start),
                          static_cast<uint32_t>(central_start));
    write(end.data(), end.size());
    // The contents must reach the disk before `place` gives the archive its final name, since the
    // source files are deleted after that.
    if (::fsync(out_.get()) != 0) fail_errno("cannot flush the archive");
    if (!out_.close()) fail_errno("cannot close the archive");
}

// Number 7 of "run" gives "run-000007.cycreplay". The zero padding makes name order equal number
// order up to 999999, which the sort in `settle` relies on.
std::string segment_stem(const std::string& name, uint32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06u", number);
    return name + "-" + digits + ".cycreplay";
}

// A dangling symbolic link counts as taken too. Errors other than ENOENT throw, so an unreadable
// folder is not mistaken for a free name.
bool exists_as_anything(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT) return false;
    fail_errno("cannot look up");
}

// Moves the finished archive to `final_path`, never over a file that is there, and puts the move on the disk
// before anything packed is deleted. False when the name is taken.
bool place(const fs::path& temporary, const fs::path& final_path) {
    // A taken name is the one failure reported by return value; the temporary file is then still
    // in place and the caller may try another name.
    if (!file_move_new(temporary, final_path)) {
        if (errno == EEXIST) return false;
        fail_errno("cannot move the archive into place");
    }
    const fs::path parent = final_path.parent_path();
    // A bare relative name has an empty parent path, which stands for the current folder. If the
    // flush fails, the throw keeps the caller from deleting the sources, although the archive
    // already has its final name.
    if (!file_sync_folder(parent.empty() ? fs::path(".") : parent))
        fail_errno("cannot flush the replay folder");
    return true;
}

// Deletes the packed files of the recovery folder, and the folder once it is empty.
void remove_packed(const Archive& archive, const fs::path& recovery) {
    for (const Archive::Member& member : archive.members()) {
        // The session log is a copy in the archive and stays where it is. The parent check below
        // likewise spares any source from outside the recovery folder.
        if (member.name == kLogMember) continue;
        if (member.source.parent_path() != recovery) continue;
        std::error_code ignored;
        fs::remove(member.source, ignored);
    }
    // `fs::remove` does not delete a folder with something in it, so finished bug reports keep the
    // folder alive. Errors are ignored because the archive is already complete.
    std::error_code ignored;
    fs::remove(recovery, ignored);
}

// Each segment needs its text file and its ".state" checkpoint; if either is missing, `add` throws
// and nothing is deleted. Deletion comes last, after `place` has succeeded.
void pack(const fs::path& recovery, const std::string& name, uint32_t first, uint32_t last,
          const char* log_path) {
    const fs::path temporary = recovery / kTemporaryName;
    Archive archive(temporary);
    // The 64-bit counter can step past any 32-bit `last`, so the loop ends for every range.
    for (uint64_t number = first; number <= last; ++number) {
        const std::string stem = segment_stem(name, static_cast<uint32_t>(number));
        archive.add(recovery / stem, stem);
        archive.add(recovery / (stem + ".state"), stem + ".state");
        // A sidecar that could not be read at the segment's start left a note in place of its copy.
        for (const char* suffix : {".config.ini", ".config.ini.unread", ".mods.toml", ".mods.toml.unread"}) {
            const std::string member = stem + suffix;
            if (exists_as_anything(recovery / member)) archive.add(recovery / member, member);
        }
    }
    // A log that another run's housekeeping took leaves out that member only, never the recording.
    if (log_path && *log_path && file_kind(log_path) == FileKind::kRegular)
        archive.add(fs::path(log_path), kLogMember);
    archive.finish();

    const fs::path parent = recovery.parent_path();
    if (!place(temporary, parent / (name + ".zip"))) throw std::runtime_error("archive already exists");
    remove_packed(archive, recovery);
}

// The recovery folders this process records into. A lock on each, which ends with the process, keeps the
// recovery of other runs away from them.
std::map<std::string, FileDescriptor>& held_folders() {
    // Keyed by the "/"-separated path that `cyc_archive_begin` hands out. Finish and release must
    // pass that same text to find the lock.
    static std::map<std::string, FileDescriptor> held;
    return held;
}

// Takes the lock out of the map and hands it over, so the caller decides how long it lasts: finish
// keeps it until it returns, release drops it at once. An unknown folder gives an empty
// descriptor.
FileDescriptor release_folder(const char* partial_folder) {
    const auto held = held_folders().find(fs::path(partial_folder).generic_string());
    if (held == held_folders().end()) return {};
    FileDescriptor lock = std::move(held->second);
    held_folders().erase(held);
    return lock;
}

// LOCK_NB fails at once instead of waiting for a live run. The lock belongs to this one opening of
// the folder, so a second opening in the same process is refused too and `cyc_archive_recover`
// skips the folder being recorded.
FileDescriptor lock_folder(const fs::path& folder) {
    FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened || ::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return opened;
}

// Packs the files a dead run left in `recovery` under the first free archive name.
void pack_leftover(const fs::path& recovery, const std::vector<std::string>& names) {
    const fs::path temporary = recovery / kTemporaryName;
    Archive archive(temporary);
    for (const std::string& name : names)
        archive.add(recovery / name, name);
    archive.finish();

    std::string stem = recovery.filename().string();
    // "run.partial" becomes "run". The caller has checked that the name ends in the suffix and is
    // longer than it.
    stem.resize(stem.size() - std::strlen(kRecoverySuffix));
    const fs::path parent = recovery.parent_path();
    bool placed = place(temporary, parent / (stem + ".zip"));
    // With "run.zip" taken, the same finished temporary file is offered as "run-recovered-1.zip",
    // then 2, up to 999.
    for (int number = 1; !placed && number <= kMaxRecoveredNames; ++number)
        placed = place(temporary, parent / (stem + "-recovered-" + std::to_string(number) + ".zip"));
    if (!placed) throw std::runtime_error("no free archive name");
    remove_packed(archive, recovery);
}

// True when the folder is settled: packed, removed, or both.
bool settle(const fs::path& recovery) {
    // Held until the function returns, so another process cannot settle the same folder meanwhile.
    const FileDescriptor lock = lock_folder(recovery);
    if (!lock) return false; // a live run's, or no folder at all
    std::vector<std::string> names;
    bool kept = false; // finished bug reports, folders, links
    for (const fs::directory_entry& entry : fs::directory_iterator(recovery)) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (name == kTemporaryName || name.ends_with(kRecoverySuffix))
            fs::remove(entry.path(), ignored); // half-written by the dead run
        else if (entry.symlink_status().type() != fs::file_type::regular || name.ends_with(".zip"))
            kept = true;
        else
            names.push_back(name);
    }
    // Directory order is unspecified; sorting puts the segments in number order, each text file
    // before its ".state".
    std::sort(names.begin(), names.end());
    try {
        if (!names.empty()) pack_leftover(recovery, names);
    } catch (const std::exception& failure) {
        std::error_code ignored;
        // Only the unfinished archive goes; the recorded files stay for the next attempt, as
        // `pack_leftover` deletes them after everything else has worked.
        fs::remove(recovery / kTemporaryName, ignored);
        std::fprintf(stderr, "[replay] could not pack the recovery files in %s: %s\n",
                     recovery.generic_string().c_str(), failure.what());
        return false;
    }
    // A folder holding nothing but bug reports is not counted, or every start would report it as
    // settled again.
    if (kept) return !names.empty();
    std::error_code ignored;
    fs::remove(recovery, ignored);
    return true;
}

} // namespace

bool cyc_archive_begin(const char* folder, char* name, size_t name_capacity, char* partial_path,
                       size_t partial_capacity) {
    if (!folder || !name || !partial_path || name_capacity == 0 || partial_capacity == 0) return false;
    try {
        const fs::path base_folder(folder);
        const std::string base(name);
        std::string candidate = base;
        for (int attempt = 0;;) {
            const fs::path recovery = base_folder / (candidate + kRecoverySuffix);
            const std::string generic = recovery.generic_string();
            // `>=` leaves room for the terminator: a 15-character name fits a capacity of 16.
            // Tested before `mkdir`, so a refusal creates nothing.
            if (candidate.size() >= name_capacity || generic.size() >= partial_capacity) return false;

            bool collides = exists_as_anything(base_folder / (candidate + ".zip"));
            if (!collides) {
                // `mkdir` checks and creates in one step, so of two processes wanting the same
                // name just one gets it.
                if (::mkdir(recovery.c_str(), 0777) == 0) {
                    held_folders()[generic] = lock_folder(recovery);
                    copy_text(name, name_capacity, candidate);
                    copy_text(partial_path, partial_capacity, generic);
                    return true;
                }
                struct stat info {};
                // An existing folder means a taken name and the search goes on. A file or link at
                // that path, or any other error, ends it.
                if (errno != EEXIST || ::lstat(recovery.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                    return false;
                collides = true;
            }
            if (++attempt >= kMaxNameAttempts) return false;
            // Built from the wanted name each time, so the numbers do not pile up: "run01", then
            // "run02".
            candidate = base + "0" + std::to_string(attempt);
        }
    } catch (...) {
        return false;
    }
}

bool cyc_archive_finish(const char* partial_folder, const char* name, uint32_t first, uint32_t last,
                        const char* log_path) {
    if (!partial_folder || !name) return false;
    // Held until the end of the call: once packed, or kept after a failure, the folder is left to recovery.
    const FileDescriptor hold = release_folder(partial_folder);
    try {
        const fs::path recovery(partial_folder);
        // No segment was kept. The removal is not recursive, so a folder that still holds
        // something makes this fail rather than lose it.
        if (last == 0) {
            std::error_code error;
            fs::remove(recovery, error);
            if (error) throw std::runtime_error(error.message());
            return true;
        }
        // The difference is one less than the count: 5 to 364 is 360 segments and passes, 5 to 365
        // is refused.
        if (first == 0 || first > last || last - first > kMaxSegments - 1 || last == 0xFFFFFFFF) return false;
        pack(recovery, name, first, last, log_path);
        return true;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "[replay] archive failed: %s\n", failure.what());
        return false;
    } catch (...) {
        std::fprintf(stderr, "[replay] archive failed: %s\n", "unknown error");
        return false;
    }
}

void cyc_archive_release(const char* partial_folder) {
    if (partial_folder) release_folder(partial_folder);
}

int cyc_archive_recover(const char* folder) {
    if (!folder || !*folder) return 0;
    int settled = 0;
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
            const std::string name = entry.path().filename().string();
            // The length test skips a folder named just ".partial", which would leave an empty
            // archive name.
            if (name.size() > std::strlen(kRecoverySuffix) && name.ends_with(kRecoverySuffix) &&
                entry.symlink_status().type() == fs::file_type::directory)
                settled += settle(entry.path());
        }
    } catch (const std::exception& failure) {
        // An error while listing ends the search, but folders settled before it still count in the
        // result.
        std::fprintf(stderr, "[replay] could not look for recovery files in %s: %s\n", folder,
                     failure.what());
    }
    return settled;
}
