// The segments that a diagnostic session keeps, bounded by their count and by their checkpoint bytes.
#include "state/session/impl.h"

namespace zorvat::diagnostics {

void DiagnosticSession::Impl::remember(Entry entry) {
    history.push_back(std::move(entry));
    history_total += history.back().bytes;
}

void DiagnosticSession::Impl::forget_oldest() {
    history_total -= history.front().bytes;
    history.pop_front();
}

bool DiagnosticSession::Impl::over_budget() const {
    return history.size() > options.max_segments || history_total > options.history_bytes;
}

bool DiagnosticSession::Impl::evict(bool keep_newest) {
    const size_t keep = keep_newest ? 1 : 0;
    while (history.size() > keep && over_budget()) {
        // After a refusal the entry stays whole; removing some of its files a second time does no harm.
        for (const std::filesystem::path& file : history.front().files)
            if (!accepted(writer->remove(utf8(file)))) return false;
        forget_oldest();
    }
    return true;
}

} // namespace zorvat::diagnostics
