/*
 * Finds messages in two ways: fieldSearch tests the parts of index lines, and BodySearch reads the
 * records of a folder file and tests their bodies. For bodies, BodyMatcher::matches sifts the
 * possible places by first and last character, many at a time where the processor allows, and
 * compares the survivors in full. The wide scan, the narrow scan and the final byte loop share the
 * position `at`, each going on where the one before stopped. FolderWalk supplies the records, and
 * a hit is turned into its index line through the record's offset.
 */
#include "databases/search.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "packets/pick_list.h"

namespace ks::databases {

namespace {

// The text sought comes first, the part searched second. An empty text is never a hit, and case
// matters.
bool occurs(std::string_view text, std::string_view part) {
    return !text.empty() && part.find(text) != std::string_view::npos;
}

// Changes ASCII letters alone, whatever the locale, so bytes of other character sets stay as they
// are.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// The separators stay with the part they open: "ANN>BOB: HI" gives "ANN", ">BOB" and ": HI".
// Without a '>' the whole line is the From part, as substr then runs to the end.
IndexLineParts splitIndexLine(std::string_view line) {
    const auto gt = line.find('>');
    const auto colon = line.find(':');
    IndexLineParts parts;
    parts.from = line.substr(0, gt);
    if (gt != std::string_view::npos)
        parts.to = colon == std::string_view::npos ? line.substr(gt)
                   : colon > gt                    ? line.substr(gt, colon - gt)
                                                   : "";
    if (colon != std::string_view::npos) parts.subject = line.substr(colon);
    return parts;
}

bool fieldMatch(std::string_view line, const SearchCriteria& c) {
    const auto parts = splitIndexLine(line);
    struct Test {
        bool checked;
        bool hit;
    };
    // A checked field with an empty text counts as checked but not hit, so it fails the line in
    // the and mode and adds nothing in the or mode.
    const Test tests[] = {{c.useFrom, c.useFrom && occurs(c.from, parts.from)},
                          {c.useTo, c.useTo && occurs(c.to, parts.to)},
                          {c.useSubject, c.useSubject && occurs(c.subject, parts.subject)}};
    // With no field checked, the and mode accepts every line, the or mode none.
    if (c.andMode)
        return std::none_of(std::begin(tests), std::end(tests),
                            [](Test t) { return t.checked && !t.hit; });
    return std::any_of(std::begin(tests), std::end(tests), [](Test t) { return t.hit; });
}

void fieldSearch(const core::StringList& indexLines, const SearchCriteria& criteria,
                 core::StringList& results) {
    for (std::string_view line : indexLines)
        if (fieldMatch(line, criteria)) results.append(line);
}

BodyMatcher::BodyMatcher(std::string_view text) {
    // A text holding a NUL never occurs in a text that ends at one.
    if (text.empty() || text.find('\0') != text.npos) return;
    // Three spellings are sought: as typed, all upper and all lower. "Hello" finds "HELLO" and
    // "hello" but not "hELLO". Equal spellings are kept once, so "abc" leaves two.
    std::string upper(text), lower(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperAscii);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
    for (auto& form : {std::string(text), upper, lower})
        if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
    length_ = text.size();
    // ORing 0x20 into an ASCII letter makes it lower case, so one compare serves both cases. Other
    // characters get 0, as the bit would make different ones equal, such as '@' (0x40) and '`'
    // (0x60).
    auto caseBit = [](char c) { return upperAscii(c) != lowerAscii(c) ? 0x20 : 0; };
    first_ = static_cast<unsigned char>(lower.front());
    last_ = static_cast<unsigned char>(lower.back());
    firstCase_ = static_cast<unsigned char>(caseBit(lower.front()));
    lastCase_ = static_cast<unsigned char>(caseBit(lower.back()));
}

// The caller must make sure that length_ bytes can be read from `at`.
bool BodyMatcher::formAt(const char* at) const {
    return std::any_of(forms_.begin(), forms_.end(), [at, this](const std::string& form) {
        return std::memcmp(at, form.data(), length_) == 0;
    });
}

namespace {

// What a place of the body must hold to be compared with the forms: its
// first and last characters, with the case bit set, are the form's.
struct Probe {
    std::size_t length;
    unsigned char first, last, firstCase, lastCase;
};

#if defined(__x86_64__) && defined(__GNUC__)
// On processors that have the wide compare: thirty-two places in one test.
struct WideProbe {
    __m256i first, last, firstCase, lastCase;
};

// Tests 32 places at once: byte i of the result is set when the characters at place at + i and
// length - 1 further on both fit. It reads up to at + length + 30, which the callers must keep
// within the body.
__attribute__((target("avx2"))) inline __m256i wideFit(const char* text, std::size_t at,
                                                       std::size_t length, const WideProbe& w) {
    const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i tails =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + length - 1));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(heads, w.firstCase), w.first),
                            _mm256_cmpeq_epi8(_mm256_or_si256(tails, w.lastCase), w.last));
}

// The candidates among the 64 places from `at`, a bit each.
__attribute__((target("avx2"))) inline std::uint64_t
groupCandidates(const char* text, std::size_t at, const Probe& p, const WideProbe& w) {
    const __m256i low = wideFit(text, at, p.length, w);
    const __m256i high = wideFit(text, at + 32, p.length, w);
    // Each half gives 32 bits as an int. The step through unsigned keeps a set top bit from
    // spreading into the upper half.
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(low))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"))) WideProbe wideProbe(const Probe& p) {
    return {_mm256_set1_epi8(static_cast<char>(p.first)),
            _mm256_set1_epi8(static_cast<char>(p.last)),
            _mm256_set1_epi8(static_cast<char>(p.firstCase)),
            _mm256_set1_epi8(static_cast<char>(p.lastCase))};
}

// From `at` on, 64 places at a time (a candidate being rare), the first group
// that holds candidates: their bits, `at` left at the group. 0 when no whole
// group left holds one. The last places, fewer than 64, are one group that
// ends at the last place and overlaps those done; their bits are shifted to
// start at `at`, which ends past them.
__attribute__((target("avx2"))) std::uint64_t nextCandidates(const char* text, std::size_t& at,
                                                             std::size_t starts, const Probe& p) {
    const WideProbe w = wideProbe(p);
    // The bound covers the tails too: the last byte read is at + 63 + length - 1, at most starts +
    // length - 2, which is the last byte of the body.
    for (; at + 64 <= starts; at += 64)
        if (const std::uint64_t bits = groupCandidates(text, at, p, w)) return bits;
    return 0;
}
__attribute__((target("avx2"))) std::uint64_t lastCandidates(const char* text, std::size_t at,
                                                             std::size_t starts, const Probe& p) {
    // With 100 places and `at` at 64, the group starts at 36 and the shift of 28 makes bit 0 stand
    // for place 64. The caller sees to it that starts is at least 64 and `at` is below it, so the
    // shift stays under 64.
    const std::size_t from = starts - 64;
    return groupCandidates(text, from, p, wideProbe(p)) >> (at - from);
}

template <class Fits>
bool scanWide(const char* text, std::size_t& at, std::size_t starts, const Probe& p, Fits&& fits) {
    // Goes through the set bits from the lowest, clearing one each turn, so places are tried in
    // ascending order. The NUL rule in matches() depends on the first form being found first.
    auto fitsAny = [&](std::uint64_t bits) {
        for (; bits != 0; bits &= bits - 1)
            if (fits(at + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
        return false;
    };
    for (std::uint64_t bits; (bits = nextCandidates(text, at, starts, p)) != 0; at += 64)
        if (fitsAny(bits)) return true;
    // Fewer than 64 places cannot fill a group that ends at the last one; they are left to
    // scanNarrow, with `at` still at 0.
    if (at == starts || starts < 64) return false;
    const bool found = fitsAny(lastCandidates(text, at, starts, p));
    // Every place has been tested, so scanNarrow finds nothing left to do.
    at = starts;
    return found;
}
// scanWide may run only when this is true, since its helpers are built with AVX2 instructions.
const bool kWide = __builtin_cpu_supports("avx2");
#endif

// Sixteen places at a time.
template <class Fits>
bool scanNarrow(const char* text, std::size_t& at, std::size_t starts, const Probe& p,
                Fits&& fits) {
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(static_cast<char>(p.first));
    const __m128i last = _mm_set1_epi8(static_cast<char>(p.last));
    const __m128i firstCase = _mm_set1_epi8(static_cast<char>(p.firstCase));
    const __m128i lastCase = _mm_set1_epi8(static_cast<char>(p.lastCase));
    // Same bound as in the wide scan: 16 whole places must remain, which keeps the tail load
    // inside the body.
    for (; at + 16 <= starts; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i tails =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + p.length - 1));
        const __m128i fit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, firstCase), first),
                                          _mm_cmpeq_epi8(_mm_or_si128(tails, lastCase), last));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(fit)); bits != 0; bits &= bits - 1)
            if (fits(at + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
#endif
    // Takes the last places, fewer than 16, or all that are left where SSE2 is not available.
    for (; at < starts; ++at) {
        const auto head = static_cast<unsigned char>(text[at] | p.firstCase);
        const auto tail = static_cast<unsigned char>(text[at + p.length - 1] | p.lastCase);
        if (head == p.first && tail == p.last && fits(at)) return true;
    }
    return false;
}

} // namespace

bool BodyMatcher::matches(std::string_view body) const {
    if (forms_.empty() || body.size() < length_) return false;
    const char* text = body.data();
    // A body of 10 characters and a text of 4 give 7 places, 0 to 6. The size test above keeps the
    // subtraction from wrapping round.
    const std::size_t starts = body.size() - length_ + 1; // places a form may begin
    const Probe probe{length_, first_, last_, firstCase_, lastCase_};
    // The text ends at a NUL. It is looked for only once a form is found:
    // the first form found is a hit when no NUL comes before its end, and
    // when one does, every later form lies past the end too.
    bool cut = false;
    // Returns true even when a NUL lies before the form's end: the scan has to stop there, and
    // `cut` turns the find into a miss.
    auto fits = [this, text, &cut](std::size_t at) {
        if (!formAt(text + at)) return false;
        cut = std::memchr(text, 0, at + length_) != nullptr;
        return true;
    };
    std::size_t at = 0;
    bool found = false;
#if defined(__x86_64__) && defined(__GNUC__)
    if (kWide) found = scanWide(text, at, starts, probe, fits);
#endif
    if (!found) found = scanNarrow(text, at, starts, probe, fits);
    return found && !cut;
}

// A file that cannot be opened or has no name record gives a walk that is over at once, so next()
// returns false without reading.
void FolderWalk::open(const std::string& path) {
    reader_.open(path);
    folders::FolderReader::Block name{};
    over_ = !reader_.isOpen() || !reader_.readNameRecord(name);
}

// Passes over steps that are neither a message nor the end. Once it has returned false it keeps
// doing so.
bool FolderWalk::next() {
    while (!over_) {
        const auto step = reader_.next();
        if (step == folders::FolderReader::Step::End) break;
        if (step == folders::FolderReader::Step::Message) return true;
    }
    over_ = true;
    return false;
}

BodySearch::BodySearch(const std::string& folderFile, std::string_view text,
                       const core::StringList& indexLines, const core::OffsetList& messageOffsets,
                       core::StringList& results)
    : walk_(folderFile), matcher_(text), indexLines_(indexLines), messageOffsets_(messageOffsets),
      results_(results) {
    now_.size = walk_.size();
    shown_ = now_;
}

void BodySearch::test(const folders::FolderReader& record) {
    ++now_.searched;
    const auto body = record.body();
    if (!matcher_.matches(std::string_view(body.data(), body.size()))) return;
    // The offset list and the index lines run in parallel: the position of the record's offset is
    // the number of its line. A matching message whose offset is not listed counts as searched but
    // not as found.
    const int line = packets::findOffset(messageOffsets_, record.offset());
    if (line == core::StringList::kNone) return;
    results_.append(indexLines_.get(line));
    ++now_.found;
}

// now_ is exact, while shown_ is refreshed when the count searched is a multiple of ten and at the
// end, so the figures shown move in tens but finish right.
bool BodySearch::stepRecords(int records) {
    for (int i = 0; i < records; ++i) {
        const bool more = walk_.next();
        if (more) test(walk_.record());
        now_.position = walk_.position();
        if (!more) {
            shown_ = now_;
            return false;
        }
        if (now_.searched % 10 == 0) shown_ = now_;
    }
    return true;
}

bool BodySearch::step() {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(16);
    // The clock is read after every 100 records, so a slice may run past its 16 milliseconds by
    // the time one such group takes. False means the walk has ended.
    while (stepRecords(100))
        if (Clock::now() >= end) return true;
    return false;
}

} // namespace ks::databases
