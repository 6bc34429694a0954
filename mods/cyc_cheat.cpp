// Cheat commands: the command language, the schedule by frame and the table of active holds.
#include "mods/cyc_cheat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "mods/cyc_mod.h"

// Turns cheat text into CycCheat records, queues them by frame and carries them out on RAM through
// cyc_mod_peek_ok and cyc_mod_poke. cyc_cheat_parse fills one record and touches no shared state;
// cyc_cheat_schedule queues it, and cyc_cheat_frame hands due records to act, which writes a POKE
// or edits the hold table, then applies the active holds again. A seek takes the same path without
// the writes. The schedule, its cursor and the hold table are file-wide and have no lock, so calls
// must not overlap between threads.
void (*cyc_cheat_change_hook)(uint16_t address, uint8_t value);

namespace {

using Kind = CycCheat::Kind;
using Comparison = CycCheat::Comparison;

constexpr int kMaxHolds = 256;
constexpr size_t kFirstEventCap = 64;

struct Keyword {
    const char* word;
    Kind kind;
};
// Searched in this order.
constexpr Keyword KEYWORDS[] = {
    {"POKE", Kind::kPoke}, {"HOLD_MAX", Kind::kHoldMax}, {"HOLD_MIN", Kind::kHoldMin},
    {"HOLD", Kind::kHold}, {"UNHOLD", Kind::kUnhold},
};

struct Op {
    const char* text;
    Comparison comparison;
};
// Two-character operators come first, so that they win.
constexpr Op OPS[] = {
    {"==", Comparison::kEqual},   {"!=", Comparison::kNotEqual}, {"<=", Comparison::kAtMost},
    {">=", Comparison::kAtLeast}, {"<", Comparison::kBelow},     {">", Comparison::kAbove},
    {"&", Comparison::kAnyBit},   {"!&", Comparison::kNoBit},
};

// Indexed by Kind, so the order must follow the enum. The two unhold kinds need no name, as act
// never stores them in the hold table.
constexpr const char* kKindNames[] = {"poke", "hold", "hold_max", "hold_min"};
// Indexed by Comparison in enum order, not in the search order of OPS: index 3 is kAtMost, "<=".
constexpr const char* kOpNames[] = {"==", "!=", "<", "<=", ">", ">=", "&", "!&"};

CycCheatEvent* s_events;
// Events below s_event_next have been acted on; those from there up to s_event_count wait in
// ascending frame order.
size_t s_event_count, s_event_cap, s_event_next;
// No two entries overlap, because register_hold cuts the old ones first; at most one hold governs
// an address.
CycCheat s_holds[kMaxHolds];
int s_hold_count;

// --- the command language ---

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void skip_blanks(const char*& p) {
    while (is_blank(*p))
        ++p;
}

// The run of word characters at `p`, with its length.
size_t word_length(const char* p) {
    size_t n = 0;
    while (is_word_char(p[n]))
        ++n;
    return n;
}

// Only the text is folded to upper case, so `word` must be given in upper case. Comparing lengths
// first keeps HOLD from matching the start of HOLD_MAX.
bool word_is(const char* p, size_t length, const char* word) {
    if (std::strlen(word) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (upper(p[i]) != word[i]) return false;
    return true;
}

// A hexadecimal number of at most `max`, with an optional "$", "0x" or "0X" before it.
bool parse_number(const char*& p, uint32_t max, uint32_t* value) {
    // Works on a copy, so `p` moves only when a number was read.
    const char* q = p;
    if (*q == '$')
        ++q;
    else if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        q += 2;
    if (hex_digit(*q) < 0) return false;
    uint32_t n = 0;
    for (int digit; (digit = hex_digit(*q)) >= 0; ++q) {
        n = n * 16 + static_cast<uint32_t>(digit);
        // Testing after each digit keeps n small enough that the next multiplication cannot wrap,
        // however long the input. With max 0xFF, "1F3" gives 1, 31, then 499 and is refused.
        if (n > max) return false;
    }
    *value = n;
    p = q;
    return true;
}

// Returns false in every case, so a parser can report and refuse in one statement; a size of 0
// writes no message.
bool fail(char* error, size_t size, const char* message) {
    if (size != 0) std::snprintf(error, size, "%s", message);
    return false;
}

// The whole range must lie in one of the two areas: $1FFF-$6000 touches both and fails. Relies on
// first <= last, which the parser has checked.
bool in_ram(uint32_t first, uint32_t last) {
    return last <= 0x1FFF || (first >= 0x6000 && last <= 0xDFFF);
}

bool parse_trailer(const char* p, char* error, size_t size) {
    if (*p == '\0' || *p == '\n' || *p == '\r' || *p == '#') return true;
    return fail(error, size, "cheat: trailing text");
}

// --- applying ---

bool holds(Comparison comparison, uint8_t c, uint8_t b) {
    switch (comparison) {
    case Comparison::kEqual: return c == b;
    case Comparison::kNotEqual: return c != b;
    case Comparison::kBelow: return c < b;
    case Comparison::kAtMost: return c <= b;
    case Comparison::kAbove: return c > b;
    case Comparison::kAtLeast: return c >= b;
    case Comparison::kAnyBit: return (c & b) != 0;
    case Comparison::kNoBit: return (c & b) == 0;
    }
    return false;
}

bool condition_met(const CycCheat& cheat) {
    if (!cheat.conditional) return true;
    uint8_t c;
    // A condition byte that cannot be read counts as not met, so the command writes nothing.
    if (!cyc_mod_peek_ok(cheat.condition_address, &c)) return false;
    return holds(cheat.comparison, c, cheat.condition_byte);
}

// A hold_max of 5 lowers 7 to 5 and leaves 3 alone; hold_min does the reverse. The other kinds
// write whenever the byte differs.
bool needs_change(Kind kind, uint8_t current, uint8_t value) {
    if (kind == Kind::kHoldMax) return current > value;
    if (kind == Kind::kHoldMin) return current < value;
    return current != value;
}

void apply(const CycCheat& cheat) {
    // Tested once for the whole range, before the first write, so a range that covers its own
    // condition address is still written to the end.
    if (!condition_met(cheat)) return;
    // The counter is wider than an address, so the loop would end even for a `last` of 0xFFFF.
    for (uint32_t address = cheat.first; address <= cheat.last; ++address) {
        uint8_t current;
        const auto a = static_cast<uint16_t>(address);
        if (!cyc_mod_peek_ok(a, &current) || !needs_change(cheat.kind, current, cheat.value)) continue;
        // Bytes that already have the right value were skipped above, so the hook hears only of
        // writes that changed something.
        if (cyc_mod_poke(a, cheat.value) && cyc_cheat_change_hook) cyc_cheat_change_hook(a, cheat.value);
    }
}

// Cuts every hold overlapping first..last, keeping the pieces below and above in the old hold's place.
void unhold(uint16_t first, uint16_t last) {
    // The result is built apart because one hold can become two, which would overwrite entries of
    // s_holds not yet read.
    CycCheat kept[kMaxHolds];
    int count = 0;
    const auto keep = [&](const CycCheat& hold) {
        if (count < kMaxHolds) kept[count++] = hold;
    };
    for (int i = 0; i < s_hold_count; ++i) {
        const CycCheat& hold = s_holds[i];
        if (hold.last < first || hold.first > last) {
            keep(hold);
            continue;
        }
        // Cutting $0014-$0017 out of a hold on $0010-$001F leaves $0010-$0013 here and $0018-$001F
        // below. The test also ensures that first is above 0, so first - 1 cannot wrap.
        if (hold.first < first) {
            CycCheat below = hold;
            below.last = static_cast<uint16_t>(first - 1);
            keep(below);
        }
        if (hold.last > last) {
            CycCheat above = hold;
            above.first = static_cast<uint16_t>(last + 1);
            keep(above);
        }
    }
    std::memcpy(s_holds, kept, sizeof(CycCheat) * static_cast<size_t>(count));
    s_hold_count = count;
}

void register_hold(const CycCheat& cheat) {
    // Cutting first makes the newest hold win where ranges meet, and replaces an equal range
    // instead of adding to it.
    unhold(cheat.first, cheat.last);
    if (s_hold_count == kMaxHolds) {
        std::fprintf(stderr, "cheat: more than %d holds; $%04X ignored\n", kMaxHolds, cheat.first);
        return;
    }
    s_holds[s_hold_count++] = cheat;
}

// What an event does when its frame comes; a seek passes `pokes` false.
void act(const CycCheat& cheat, bool pokes) {
    switch (cheat.kind) {
    case Kind::kUnhold: unhold(cheat.first, cheat.last); break;
    case Kind::kUnholdAll: s_hold_count = 0; break;
    case Kind::kHold:
    case Kind::kHoldMax:
    // Only registers the hold; memory changes when cyc_cheat_frame next walks the table.
    case Kind::kHoldMin: register_hold(cheat); break;
    case Kind::kPoke:
        if (pokes) apply(cheat);
        break;
    }
}

} // namespace

size_t cyc_cheat_grown_capacity(size_t cap) {
    if (cap == 0) return kFirstEventCap;
    // Beyond this limit the doubled size in bytes would not fit in size_t, and realloc would be
    // asked for too little.
    if (cap > SIZE_MAX / 2 / sizeof(CycCheatEvent)) return 0;
    return cap * 2;
}

bool cyc_cheat_parse(const char* text, CycCheat* cheat, char* error, size_t size) {
    *cheat = {};
    const char* p = text;
    skip_blanks(p);
    const size_t length = word_length(p);
    const Keyword* keyword = nullptr;
    for (const Keyword& k : KEYWORDS)
        if (word_is(p, length, k.word)) {
            keyword = &k;
            break;
        }
    if (!keyword) return fail(error, size, "unknown cheat command");
    cheat->kind = keyword->kind;
    p += length;
    skip_blanks(p);

    // Must come before the address is read, since the A of ALL is itself a hexadecimal digit.
    if (cheat->kind == Kind::kUnhold && word_is(p, word_length(p), "ALL")) {
        cheat->kind = Kind::kUnholdAll;
        cheat->first = 0x0000;
        cheat->last = 0xFFFF;
        p += 3;
        skip_blanks(p);
        return parse_trailer(p, error, size);
    }

    uint32_t first, last;
    if (!parse_number(p, 0xFFFF, &first)) return fail(error, size, "cheat: bad address");
    last = first;
    // The dash must follow the first address directly; after a blank it would be read as the byte
    // value and refused.
    if (*p == '-') {
        ++p;
        if (!parse_number(p, 0xFFFF, &last) || last < first)
            return fail(error, size, "cheat: bad address range");
    }
    cheat->first = static_cast<uint16_t>(first);
    cheat->last = static_cast<uint16_t>(last);
    if (!in_ram(first, last)) {
        if (size != 0)
            std::snprintf(error, size, "cheat: $%04lX-$%04lX is not RAM ($0000-$1FFF, $6000-$DFFF)",
                          static_cast<unsigned long>(first), static_cast<unsigned long>(last));
        return false;
    }
    if (cheat->kind == Kind::kUnhold) {
        skip_blanks(p);
        return parse_trailer(p, error, size);
    }

    skip_blanks(p);
    uint32_t value;
    if (!parse_number(p, 0xFF, &value)) return fail(error, size, "cheat: bad byte value");
    cheat->value = static_cast<uint8_t>(value);
    skip_blanks(p);
    if (*p == '\0') return true;

    if (word_is(p, word_length(p), "IF")) {
        p += 2;
        cheat->conditional = true;
        skip_blanks(p);
        uint32_t address;
        // This address need not be RAM; whether it can be read is decided each time the condition
        // is tested.
        if (!parse_number(p, 0xFFFF, &address)) return fail(error, size, "cheat: bad IF address");
        cheat->condition_address = static_cast<uint16_t>(address);
        skip_blanks(p);
        const Op* op = nullptr;
        for (const Op& o : OPS)
            if (std::strncmp(p, o.text, std::strlen(o.text)) == 0) {
                op = &o;
                break;
            }
        if (!op) return fail(error, size, "cheat: IF needs == != < <= > >= & !&");
        cheat->comparison = op->comparison;
        p += std::strlen(op->text);
        skip_blanks(p);
        uint32_t byte;
        if (!parse_number(p, 0xFF, &byte)) return fail(error, size, "cheat: bad IF byte");
        cheat->condition_byte = static_cast<uint8_t>(byte);
        skip_blanks(p);
    }
    return parse_trailer(p, error, size);
}

bool cyc_cheat_schedule(int32_t frame, const CycCheat* cheat) {
    if (s_event_count == s_event_cap) {
        const size_t cap = cyc_cheat_grown_capacity(s_event_cap);
        if (cap == 0) return false;
        // The result goes to a separate pointer because a failed realloc leaves the old array
        // alive and still in use.
        auto* grown = static_cast<CycCheatEvent*>(std::realloc(s_events, cap * sizeof(CycCheatEvent)));
        if (!grown) return false;
        s_events = grown;
        s_event_cap = cap;
    }
    size_t at = s_event_count;
    // Walks back past later frames only, so events of one frame run in the order they were
    // scheduled. Stopping at s_event_next puts a frame already passed at the head of the waiting
    // events: frame 10 before waiting 20 and 30.
    while (at > s_event_next && s_events[at - 1].frame > frame)
        --at;
    std::memmove(s_events + at + 1, s_events + at, (s_event_count - at) * sizeof(CycCheatEvent));
    s_events[at] = {frame, *cheat};
    ++s_event_count;
    return true;
}

void cyc_cheat_frame(int32_t frame) {
    // Events run before the holds, so a hold due on this frame already applies in it, and an
    // unhold due now stops the write.
    while (s_event_next < s_event_count && s_events[s_event_next].frame <= frame)
        act(s_events[s_event_next++].cheat, true);
    for (int i = 0; i < s_hold_count; ++i)
        apply(s_holds[i]);
}

void cyc_cheat_seek(int32_t frame) {
    // Strictly below `frame`: events of that frame stay queued for cyc_cheat_frame, pokes
    // included. The cursor only moves forward here.
    while (s_event_next < s_event_count && s_events[s_event_next].frame < frame)
        act(s_events[s_event_next++].cheat, false);
}

bool cyc_cheat_apply_now(const CycCheat* cheat) {
    act(*cheat, true);
    return true;
}

int cyc_cheat_hold_count() {
    return s_hold_count;
}

void cyc_cheat_describe(char* text, size_t size) {
    if (size == 0) return;
    text[0] = '\0';
    size_t used = 0;
    // An entry takes at most 23 characters and its condition 14, so the reserves of 48 and 24 mean
    // that snprintf never cuts and `used` stays the true length.
    for (int i = 0; i < s_hold_count && used + 48 < size; ++i) {
        const CycCheat& hold = s_holds[i];
        const auto kind = static_cast<size_t>(hold.kind);
        const char* name = kind < std::size(kKindNames) ? kKindNames[kind] : kKindNames[0];
        used += static_cast<size_t>(std::snprintf(text + used, size - used, "%s%s %04X-%04X %02X",
                                                  i ? ", " : "", name, hold.first, hold.last, hold.value));
        if (hold.conditional && used + 24 < size) {
            const auto op = static_cast<size_t>(hold.comparison);
            used += static_cast<size_t>(
                std::snprintf(text + used, size - used, " if %04X %s %02X", hold.condition_address,
                              op < std::size(kOpNames) ? kOpNames[op] : kOpNames[0], hold.condition_byte));
        }
    }
}

void cyc_cheat_reset() {
    std::free(s_events);
    s_events = nullptr;
    s_event_count = s_event_cap = s_event_next = 0;
    // Zeroing the count is enough, as entries past it are never read.
    s_hold_count = 0;
}
