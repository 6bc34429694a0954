// Bug reports: the caller's thread gathers what goes in, the writer's thread packs it into a ZIP.
#include "state/session/report.h"

#include <fcntl.h>

#include <algorithm>
#include <stdexcept>

#include "state/session/housekeeping.h"
#include "util/crc32.h"
#include "util/text.h"
#include "util/zip_writer.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

constexpr const char* kReportPrefix = "bug-report-";
constexpr const char* kReportExtension = ".zip";
// The padding makes the by-name order that pruning relies on agree with the order of the numbers
// within one session name.
constexpr uint32_t kReportNumberWidth = 12;
// The count includes the report just saved, because pruning runs after the rename.
constexpr size_t kReportsKept = 2;
constexpr uint64_t kJobOverhead = 4096; // of a report job's estimate, besides the bytes it owns
constexpr uint64_t kZipSizeLimit = 0xFFFFFFFF;

[[noreturn]] void raise(const char* reason) {
    throw std::runtime_error(reason);
}

// A link planted under the name of a member would pack whatever file it points to.
std::vector<uint8_t> read_unlinked(const fs::path& file, const char* link_text) {
    if (fs::is_symlink(file)) raise(link_text);
    return read(file);
}

} // namespace

std::vector<uint8_t> portable_pixmap(const uint32_t* pixels, uint64_t pixel_count, uint32_t width,
                                     uint32_t height) {
    // An unusable picture gives an empty image, and the report then goes out without a screenshot
    // instead of failing. At 240x160 the check passes with a `pixel_count` of 38400 and no other.
    if (width < 1 || width > kMaxPictureSide || !pixels || height < 1 || height > kMaxPictureSide ||
        pixel_count != uint64_t(width) * height)
        return {};
    const std::string header = text_format("P6\n%u %u\n255\n", width, height);
    // For 240x160 the header takes 15 bytes and the pixels 115200, so the image has 115215 bytes.
    // The largest accepted picture needs about 48 MiB, well below `kMaxZipMemberBytes`.
    std::vector<uint8_t> image(header.size() + 3 * pixel_count);
    std::copy(header.begin(), header.end(), image.begin());
    uint8_t* out = image.data() + header.size();
    for (uint64_t i = 0; i < pixel_count; ++i, out += 3) {
        out[0] = static_cast<uint8_t>(pixels[i] >> 16);
        out[1] = static_cast<uint8_t>(pixels[i] >> 8);
        out[2] = static_cast<uint8_t>(pixels[i]);
    }
    return image;
}

Zip::Zip(const fs::path& path) {
    out_ = file_open(file_open_regular_descriptor(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW), "wb");
    if (!out_) raise("cannot create diagnostic report");
}

void Zip::put(std::string_view name, std::span<const uint8_t> data) {
    // The limits are checked before the first byte goes out, so a refused member leaves the
    // offset, the count and the directory as they were. The 32-bit casts below rely on this check.
    if (name.size() > UINT16_MAX || data.size() > kMaxZipMemberBytes || count_ >= kMaxZipMembers ||
        offset_ + kZipLocalHeaderSize + name.size() + data.size() > kZipSizeLimit)
        raise("diagnostic entry too large");

    const ZipMemberRecord member = {.name = name,
                                    .crc32 = crc32_compute(data.data(), data.size()),
                                    .compressed_size = static_cast<uint32_t>(data.size()),
                                    .uncompressed_size = static_cast<uint32_t>(data.size()),
                                    .local_header_offset = offset_};
    std::vector<uint8_t> header;
    zip_append_local_header(header, member);
    std::fwrite(header.data(), 1, header.size(), out_.get());
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), out_.get());
    // The stream's error flag stays set, so one check covers both writes. Bytes still buffered
    // here can fail later, when `finish` closes the file.
    if (std::ferror(out_.get())) raise("diagnostic ZIP write failed");

    // The offset must advance by exactly what was written, since the next member's directory
    // record points there. A first member `report.txt` with a 100-byte note takes 30 + 10 + 100
    // bytes, so the second starts at 140.
    zip_append_central_record(central_, member);
    ++count_;
    offset_ += static_cast<uint32_t>(header.size() + data.size());
}

void Zip::finish() {
    // `offset_` now stands just past the last member, which is where the directory starts. The
    // directory's size is taken before the end record joins the same buffer. `out_` is given up
    // below, so no `put` may follow.
    zip_append_end_record(central_, count_, static_cast<uint32_t>(central_.size()), offset_);
    std::fwrite(central_.data(), 1, central_.size(), out_.get());
    if (!file_close(std::move(out_))) raise("diagnostic ZIP finalization failed");
}

void ReportJob::operator()() const {
    // The ZIP grows under a name that does not end in `.zip`, so a half-written one is neither
    // taken for a report nor counted by the pruning.
    const fs::path partial = utf8(path) + ".partial";
    bool moved = false;
    try {
        Zip zip(partial);
        zip.put("report.txt", text_bytes(note));
        if (!state.empty()) zip.put("current.state", state);
        if (!screenshot.empty()) zip.put("screenshot.ppm", screenshot);
        if (!session->log_path.empty())
            zip.put("session.log", read_unlinked(session->log_path, "diagnostic log is a symlink"));
        for (const fs::path& file : files)
            zip.put("replays/" + utf8(file.filename()),
                    read_unlinked(file, "diagnostic history is a symlink"));
        zip.finish();

        fs::rename(partial, path);
        // From here on a failure, say in the pruning, still throws but leaves the finished report
        // in place.
        moved = true;
        prune_flat(session->options.folder, kReportPrefix, kReportExtension, kReportsKept);
        const std::lock_guard lock(session->mutex);
        session->status_text = "Saved bug report: " + utf8(path.filename());
    } catch (...) {
        // Removing with an error code keeps a second failure from replacing the exception that is
        // rethrown.
        std::error_code ignored;
        if (!moved) fs::remove(partial, ignored);
        throw;
    }
}

// Gathers and queues, but does not wait: the path answered is where the ZIP will appear if the job
// succeeds. An empty path means that the job was not queued. The post is forced, so a stopped
// session can still be reported.
fs::path DiagnosticSession::report(Bytes current_state, const uint32_t* pixels, uint64_t pixel_count,
                                   uint32_t width, uint32_t height, std::string note) {
    try {
        Impl& session = *impl_;
        ReportJob job{.session = &session};
        job.screenshot = portable_pixmap(pixels, pixel_count, width, height);
        job.path =
            session.options.folder / (kReportPrefix + session.options.name + "-" +
                                      number(++session.reports, kReportNumberWidth) + kReportExtension);

        const size_t kept = session.history.size();
        // With 10 segments kept and 4 wanted, the loop covers indexes 6 to 9. With fewer kept than
        // wanted it starts at 0, where a plain subtraction would wrap.
        const size_t first =
            kept > session.options.report_segments ? kept - session.options.report_segments : 0;
        for (size_t i = first; i < kept; ++i) {
            const fs::path& text = session.history[i].path;
            job.files.push_back(text);
            if (!session.options.legacy_layout) job.files.emplace_back(utf8(text) + ".state");
        }

        // The sizes must be summed before the moves below empty their sources, or the queue would
        // be charged too little.
        const uint64_t estimate = current_state.size() + note.size() + job.screenshot.size() + kJobOverhead;
        job.state = std::move(current_state);
        job.note = std::move(note);
        fs::path path = job.path;
        if (!session.post(std::move(job), estimate, true)) return {};
        return path;
    } catch (const std::exception& error) {
        impl_->fail(error.what());
        return {};
    }
}

} // namespace zorvat::diagnostics
