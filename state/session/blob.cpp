// Blob capture: a run of frames' input records, with the state at its start, becomes one segment file.
#include <stdexcept>

#include "state/session/housekeeping.h"
#include "state/session/impl.h"

namespace zorvat::diagnostics {
namespace {

constexpr const char* kBoundaryText = "invalid diagnostic input boundary";
constexpr uint64_t kJobOverhead = 1024; // of a blob job's estimate, besides the bytes it owns

} // namespace

void DiagnosticSession::Impl::close_blob(Bytes final_state) {
    const std::shared_ptr<Blob> run(std::move(blob));
    if (run->frames == 0) return;
    if (run->frame_open) final_state.clear();

    const uint32_t number = ++segment;
    const std::filesystem::path file = path(number);
    // The record of an open frame goes; a frame that was ended without a beginning gets a zero-filled one.
    const uint64_t collected = run->input_records.size();
    run->input_records.resize(run->frames * run->record_size);

    const uint64_t estimate =
        options.blob_overhead + kJobOverhead + final_state.size() + run->initial_state.size() + collected;
    auto job = [run, file, final_state = std::move(final_state)] {
        const Bytes encoded =
            run->encoder(run->initial_state, run->input_records, run->epoch, run->frames, final_state);
        write(file, encoded);
    };
    if (!post(std::move(job), estimate, false)) return;

    remember({.path = file,
              .bytes = options.blob_overhead + run->initial_state.size() + run->input_records.size(),
              .files = {file},
              .number = number});
    evict(false);
    segment_open = false;
    segment_frames = 0;
}

void DiagnosticSession::capture_begin(uint64_t epoch, Bytes input, const StateFunction& state,
                                      BlobEncoder encoder) {
    try {
        if (!recording()) return;
        if (impl_->blob && impl_->blob->epoch != epoch) impl_->close_blob({});
        if (!recording()) return;

        if (!impl_->blob) {
            auto run = std::make_unique<Impl::Blob>();
            run->initial_state = state();
            run->epoch = epoch;
            run->encoder = std::move(encoder);
            run->record_size = input.size();
            impl_->blob = std::move(run);
            impl_->segment_frames = 0;
            impl_->segment_open = true;
        } else if (input.size() != impl_->blob->record_size || impl_->blob->frame_open) {
            throw std::runtime_error(kBoundaryText);
        }
        Impl::Blob& run = *impl_->blob;
        run.frame_open = true;
        run.input_records.insert(run.input_records.end(), input.begin(), input.end());
        impl_->epoch = epoch;
    } catch (const std::exception& error) {
        impl_->fail(error.what());
    }
}

void DiagnosticSession::capture_end(const StateFunction& state) {
    try {
        if (!impl_->blob || !recording()) return;
        Impl::Blob& run = *impl_->blob;
        ++run.frames;
        run.frame_open = false;
        ++impl_->segment_frames;
        if (run.frames >= impl_->options.frames_per_segment) impl_->close_blob(state());
    } catch (const std::exception& error) {
        impl_->fail(error.what());
    }
}

void DiagnosticSession::finish_blob(const StateFunction& state) {
    try {
        if (impl_->blob) impl_->close_blob(state());
    } catch (const std::exception& error) {
        impl_->fail(error.what());
    }
}

} // namespace zorvat::diagnostics
