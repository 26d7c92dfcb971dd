// Subqueries: a scalar subquery's one row (ORA_SCALAR) and the memos of correlated
// subqueries (ORA_MEMO_FIND, ORA_MEMO_MISSED, ORA_MEMO_KEEP).

#include "platform/db/engine/functions/Values.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace orlex::engine {

namespace functions {

namespace {

// ORA_SCALAR(x): the value of a scalar subquery's one row (NULL for none); a second row raises
// Oracle's ORA-01427 where SQLite would take the first.
struct ScalarState {
    int64_t Count;
    sqlite3_value *Value;
};

void ScalarStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<ScalarState *>(sqlite3_aggregate_context(ctx, sizeof(ScalarState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (++s->Count == 1) {
        s->Value = sqlite3_value_dup(argv[0]);
        return;
    }
    Fail(ctx,
         EDatabaseError(QStringLiteral("ORA-01427: single-row subquery returns more than one row"),
                        1427));
}

void ScalarFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<ScalarState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->Value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->Value);
    sqlite3_value_free(s->Value);
    s->Value = nullptr;
}

// --- memoised subqueries ------------------------------------------------------------------
//
// A correlated subquery of a query gives the same value whenever the outer values it reads are
// the same, for the whole run of the statement: a query writes nothing, and its clock and binds
// are fixed. The translator writes such a subquery as
//   COALESCE(ORA_MEMO_FIND(n, k1, k2 ..),
//            CASE WHEN ORA_MEMO_MISSED(n) THEN ORA_MEMO_KEEP(n, (subquery)) END)
// with n the subquery's number and k1, k2 .. the outer values it reads. FIND looks the values up
// in the memo of its place in the statement for this run, kept as the call's auxiliary data on
// its constant first argument (SQLite drops it when the run ends, in the step that finds no
// more rows or fails, and when the statement is reset or finalised), and
// answers the value kept for them, or NULL; after a NULL, MISSED says whether FIND found
// nothing (a NULL kept for the values is found); KEEP stores what the subquery gave for the
// values FIND missed. So a look-up that finds a value other than NULL is one call.
// Between FIND and its KEEP only the subquery runs, and it may answer memos of its own: the
// pending look-ups are kept on the connection as a stack, KEEP takes the latest of its number
// (those above it were left by a subquery that failed). A memo that found nothing in its first
// kMemoTrial look-ups stops keeping (the values are the row's own, each seen once).
//
// The values a memo keeps live as long as the memo, the statement's run (a memo that stops
// keeping keeps what it has), so FIND and KEEP answer texts and blobs by reference to the
// kept copy instead of copying them again.
//
// Only identical values meet: a key is its values with their storage types (1, 1.0 and '1' are
// three keys, NULL is a key of its own), a value is kept with its storage type.
//
// How a memo keeps them, so that a hit reads little memory: open addressing on the keys'
// hashes in slots of 32 bytes, two to a cache line. A key of at most two values, each an
// integer, a real or NULL, is held in its slot (the values' bits, their types in the slot's
// shape); any other key is kept as bytes (each value's type and bytes) in the memo's arena. An
// integer, real or NULL value is held in the slot, a text or blob in the arena, whose blocks
// never move. The connection knows the memos of the places it saw last (FunctionHost's
// MemoPlaces) and asks SQLite for the auxiliary data only when it does not know the place's;
// a memo that SQLite drops takes itself out of the connection's places and pending look-ups.
// A hit of a NULL leaves the memo's number on the connection (MemoFoundNull) for the MISSED
// that follows it at once; only a miss is pushed on the stack of pending look-ups.

constexpr int64_t kMemoTrial = 4096;
constexpr size_t kMemoSets = sizeof(FunctionHost::MemoPlaces) / sizeof(FunctionHost::MemoPlaces[0]);
static_assert((kMemoSets & (kMemoSets - 1)) == 0);
// The shape of a key kept as bytes; a key held in its slot has a shape of 0x40 and above.
constexpr unsigned kMemoBytesKey = 1;

// The set of places where the connection may know the memo of a call's context.
FunctionHost::MemoPlace *MemoSetOf(FunctionHost &host, const void *ctx)
{
    const auto at = uint64_t(reinterpret_cast<uintptr_t>(ctx));
    return host.MemoPlaces[(at * 0x9e3779b97f4a7c15ull) >> (64 - std::countr_zero(kMemoSets))];
}

struct Memo {
    struct Slot {
        uint64_t Key[2]; // the values' bits; a key of bytes: where they are, how many
        uint64_t Value;  // an integer's or a real's bits; a text or blob: where it is kept
        uint32_t Hash;   // the high bits of the key's hash
        uint8_t Shape;   // 0 in a free slot
        uint8_t Type;    // the value's storage type
        uint16_t Spare;
    };
    static_assert(sizeof(Slot) == 32);
    static constexpr size_t kSlotAlign = 64;
    static constexpr size_t kBlock = 64 << 10;   // the arena's blocks
    static constexpr size_t kOwnBlock = 8 << 10; // bytes kept in a block of their own from here

    FunctionHost *Host;
    const void *Place; // the call's context
    int64_t Id;
    Memo *Prev = nullptr, *Next = nullptr; // the host's memos
    // A slot's place is the top bits of its key's hash; no table yet is one free slot.
    static inline const Slot kNoSlots[1] = {};
    Slot *Slots = const_cast<Slot *>(kNoSlots);
    size_t Mask = 0; // the slots' count less one
    int Shift = 63;  // 64 less the bits of a place
    size_t Count = 0;
    int64_t Lookups = 0;
    int64_t Hits = 0;
    bool Off = false;
    std::vector<char *> Blocks;
    char *Free = nullptr;
    size_t Left = 0;

    Memo(FunctionHost *host, const void *place, int64_t id) : Host(host), Place(place), Id(id)
    {
        Next = static_cast<Memo *>(host->MemoLive);
        if (Next)
            Next->Prev = this;
        host->MemoLive = this;
    }
    ~Memo()
    {
        if (Host)
            Leave();
        for (char *b : Blocks)
            std::free(b);
        if (Slots != kNoSlots)
            ::operator delete(Slots, std::align_val_t(kSlotAlign));
    }
    Memo(const Memo &) = delete;
    Memo &operator=(const Memo &) = delete;

    // Out of the host's memos, places and pending look-ups.
    void Leave()
    {
        if (Prev)
            Prev->Next = Next;
        else
            Host->MemoLive = Next;
        if (Next)
            Next->Prev = Prev;
        for (FunctionHost::MemoPlace *p = MemoSetOf(*Host, Place), *end = p + 4; p != end; ++p)
            if (p->Memo == this)
                *p = {};
        for (size_t i = 0; i < Host->MemoDepth; ++i)
            if (Host->MemoLookups[i].Memo == this)
                Host->MemoLookups[i].Memo = nullptr;
    }

    size_t PlaceOf(uint64_t hash) const { return size_t(hash >> Shift) & Mask; }
    const Slot *FindHeld(uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1) const
    {
        for (size_t i = PlaceOf(hash);; i = (i + 1) & Mask) {
            const Slot &s = Slots[i];
            if (s.Key[0] == k0 && s.Key[1] == k1 && s.Shape == shape)
                return &s;
            if (s.Shape == 0)
                return nullptr;
        }
    }
    const Slot *FindBytes(uint64_t hash, const std::string &key) const
    {
        for (size_t i = PlaceOf(hash);; i = (i + 1) & Mask) {
            const Slot &s = Slots[i];
            if (s.Shape == kMemoBytesKey && s.Hash == uint32_t(hash >> 32) &&
                s.Key[1] == key.size() &&
                std::memcmp(reinterpret_cast<const char *>(s.Key[0]), key.data(), key.size()) == 0)
                return &s;
            if (s.Shape == 0)
                return nullptr;
        }
    }

    // `n` bytes that stay where they are until the memo ends; null when there is no memory.
    char *Room(size_t n)
    {
        if (n >= kOwnBlock) {
            char *own = static_cast<char *>(std::malloc(n));
            if (own && !Push(own))
                return nullptr;
            return own;
        }
        if (n > Left) {
            char *block = static_cast<char *>(std::malloc(kBlock));
            if (!block || !Push(block))
                return nullptr;
            Free = block;
            Left = kBlock;
        }
        char *p = Free;
        Free += n;
        Left -= n;
        return p;
    }
    bool Push(char *block)
    {
        try {
            Blocks.push_back(block);
            return true;
        } catch (const std::bad_alloc &) {
            std::free(block);
            return false;
        }
    }

    // A free slot for a key that Find missed, its key written; null when there is no memory.
    Slot *Insert(uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1)
    {
        if (4 * (Count + 1) > 3 * (Mask + 1) && !Grow())
            return nullptr;
        size_t i = PlaceOf(hash);
        while (Slots[i].Shape)
            i = (i + 1) & Mask;
        Slot &s = Slots[i];
        s.Key[0] = k0;
        s.Key[1] = k1;
        s.Hash = uint32_t(hash >> 32);
        s.Shape = uint8_t(shape);
        ++Count;
        return &s;
    }
    bool Grow()
    {
        const size_t old = Slots != kNoSlots ? Mask + 1 : 0;
        const size_t size = old ? 2 * old : 64;
        const int shift = 64 - std::countr_zero(size);
        auto *grown = static_cast<Slot *>(
            ::operator new(size * sizeof(Slot), std::align_val_t(kSlotAlign), std::nothrow));
        if (!grown)
            return false;
        std::memset(static_cast<void *>(grown), 0, size * sizeof(Slot));
        for (size_t k = 0; k < old; ++k) {
            const Slot &s = Slots[k];
            if (!s.Shape)
                continue;
            size_t i = size_t((uint64_t(s.Hash) << 32) >> shift);
            while (grown[i].Shape)
                i = (i + 1) & (size - 1);
            grown[i] = s;
        }
        if (Slots != kNoSlots)
            ::operator delete(Slots, std::align_val_t(kSlotAlign));
        Slots = grown;
        Mask = size - 1;
        Shift = shift;
        return true;
    }

    // Keeps the value in the slot (a text or blob in the arena, its size before its bytes and a
    // zero after them); false when there is no memory.
    bool Keep(Slot &s, sqlite3_value *v)
    {
        const int type = sqlite3_value_type(v);
        switch (type) {
        case SQLITE_INTEGER:
            s.Value = uint64_t(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            std::memcpy(&s.Value, &d, sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v))
                                                : sqlite3_value_blob(v);
            const auto n = uint32_t(sqlite3_value_bytes(v));
            char *kept = Room(sizeof n + n + 1);
            if (!kept)
                return false;
            std::memcpy(kept, &n, sizeof n);
            if (n > 0)
                std::memcpy(kept + sizeof n, p, n);
            kept[sizeof n + n] = 0;
            s.Value = reinterpret_cast<uintptr_t>(kept);
            break;
        }
        default:
            s.Value = 0;
            break;
        }
        s.Type = uint8_t(type);
        return true;
    }
};

void DeleteMemo(void *p)
{
    delete static_cast<Memo *>(p);
}

// A statement finalised after its connection drops its memos without it.
void DetachMemos(FunctionHost &host)
{
    for (auto *m = static_cast<Memo *>(host.MemoLive); m; m = m->Next)
        m->Host = nullptr;
    host.MemoLive = nullptr;
}

// The values as a key of bytes: each one's type and its bytes, so that only identical values
// meet.
void AppendMemoKey(std::string &key, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    key.push_back(char(type));
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        key.append(reinterpret_cast<const char *>(&i), sizeof i);
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        key.append(reinterpret_cast<const char *>(&d), sizeof d);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *p = type == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(v))
                                            : static_cast<const char *>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        key.append(reinterpret_cast<const char *>(&n), sizeof n);
        if (n > 0)
            key.append(p, size_t(n));
        break;
    }
    default:
        break;
    }
}

// A key of bytes eight at a time, each word mixed in by a multiplication and a shift.
uint64_t MemoHash(const std::string &key)
{
    const char *p = key.data();
    size_t n = key.size();
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    }
    return h ^ (h >> 29);
}

// A key held in its slot: its two words and its shape, each word multiplied by a constant of
// its own (the top bits of the products are well mixed, and a slot's place is taken from them).
uint64_t MemoHash(uint64_t k0, uint64_t k1, unsigned shape)
{
    return ((k0 ^ (uint64_t(shape) << 56)) * 0x9e3779b97f4a7c15ull) ^ (k1 * 0xc2b2ae3d27d4eb4full);
}

// A new pending look-up of memo number `id`, on top of the others.
FunctionHost::MemoLookup &PushMemoLookup(FunctionHost &host, int64_t id)
{
    if (host.MemoDepth == host.MemoLookups.size())
        host.MemoLookups.emplace_back();
    FunctionHost::MemoLookup &l = host.MemoLookups[host.MemoDepth++];
    l.Id = id;
    l.Memo = nullptr;
    l.Shape = 0;
    return l;
}

// The latest pending look-up of memo number `id`, taken off the stack with those above it;
// valid until the next push.
FunctionHost::MemoLookup *TakeMemoLookup(FunctionHost &host, int64_t id)
{
    for (size_t i = host.MemoDepth; i-- > 0;)
        if (host.MemoLookups[i].Id == id) {
            host.MemoDepth = i;
            return &host.MemoLookups[i];
        }
    return nullptr;
}

// The memo of the call's place for this run, made at its first look-up; null when there is no
// memory for it.
Memo *PlaceMemoSlow(FunctionHost::MemoPlace *set, FunctionHost &host, sqlite3_context *ctx,
                    sqlite3_value *id);

inline Memo *PlaceMemo(FunctionHost &host, sqlite3_context *ctx, sqlite3_value *id)
{
    FunctionHost::MemoPlace *set = MemoSetOf(host, ctx);
    for (int i = 0; i < 4; ++i)
        if (set[i].Ctx == ctx)
            return static_cast<Memo *>(set[i].Memo);
    return PlaceMemoSlow(set, host, ctx, id);
}

__attribute__((noinline)) Memo *PlaceMemoSlow(FunctionHost::MemoPlace *set, FunctionHost &host,
                                              sqlite3_context *ctx, sqlite3_value *id)
{
    auto *memo = static_cast<Memo *>(sqlite3_get_auxdata(ctx, 0));
    if (!memo) {
        if (auto *made = new (std::nothrow) Memo(&host, ctx, sqlite3_value_int64(id)))
            sqlite3_set_auxdata(ctx, 0, made, DeleteMemo); // deletes it when it cannot keep it
        memo = static_cast<Memo *>(sqlite3_get_auxdata(ctx, 0));
        if (!memo)
            return nullptr;
    }
    // the newest first; the oldest of a full set is forgotten (its memo stays with SQLite)
    for (int i = 3; i > 0; --i)
        set[i] = set[i - 1];
    set[0] = {ctx, memo};
    return memo;
}

// Answers a value the memo keeps: a text or blob by reference, since the memo outlives every
// use of the statement's values in this run.
void ResultKept(sqlite3_context *ctx, int type, uint64_t value)
{
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, sqlite3_int64(value));
    case SQLITE_FLOAT: {
        double d;
        std::memcpy(&d, &value, sizeof d);
        return sqlite3_result_double(ctx, d);
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *kept = reinterpret_cast<const char *>(value);
        uint32_t n;
        std::memcpy(&n, kept, sizeof n);
        if (type == SQLITE_TEXT)
            return sqlite3_result_text(ctx, kept + sizeof n, int(n), SQLITE_STATIC);
        return sqlite3_result_blob(ctx, kept + sizeof n, int(n), SQLITE_STATIC);
    }
    default:
        return sqlite3_result_null(ctx);
    }
}

void FoundInMemo(FunctionHost &host, sqlite3_context *ctx, Memo &memo, const Memo::Slot &s)
{
    ++memo.Hits;
    if (s.Type == SQLITE_NULL) {
        host.MemoFoundNull = memo.Id;
        return sqlite3_result_null(ctx);
    }
    ResultKept(ctx, s.Type, s.Value);
}

// After a miss: whether the memo goes on keeping (it stops when its trial found nothing).
bool GoesOnKeeping(Memo &memo)
{
    if (memo.Hits == 0 && memo.Lookups >= kMemoTrial) {
        // what it keeps stays until the run ends: earlier rows may still refer to it
        memo.Off = true;
        return false;
    }
    return true;
}

// A value of a key held in its slot: an integer's or a real's bits (0 for NULL), its type in
// the shape at `shift`; false for a text or blob.
inline bool HeldKey(sqlite3_value *v, uint64_t &bits, unsigned &shape, int shift)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER)
        bits = uint64_t(sqlite3_value_int64(v));
    else if (t == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        std::memcpy(&bits, &d, sizeof d);
    } else if (t != SQLITE_NULL)
        return false;
    shape |= unsigned(t) << shift;
    return true;
}

__attribute__((noinline)) void MissedHeld(FunctionHost &host, sqlite3_context *ctx, Memo &memo,
                                          uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1)
{
    FunctionHost::MemoLookup &lookup = PushMemoLookup(host, memo.Id);
    if (GoesOnKeeping(memo)) {
        lookup.Memo = &memo;
        lookup.Hash = hash;
        lookup.Shape = shape;
        lookup.Key[0] = k0;
        lookup.Key[1] = k1;
    }
    sqlite3_result_null(ctx);
}

// A look-up without a memo, in a memo that stopped keeping, or of a key kept as bytes.
__attribute__((noinline)) void FindOther(FunctionHost &host, sqlite3_context *ctx, Memo *memo,
                                         int argc, sqlite3_value **argv)
{
    if (!memo || memo->Off) {
        PushMemoLookup(host, memo ? memo->Id : sqlite3_value_int64(argv[0]));
        return sqlite3_result_null(ctx);
    }
    ++memo->Lookups;
    FunctionHost::MemoLookup &lookup = PushMemoLookup(host, memo->Id);
    lookup.Bytes.clear();
    for (int i = 1; i < argc; ++i)
        AppendMemoKey(lookup.Bytes, argv[i]);
    const uint64_t hash = MemoHash(lookup.Bytes);
    if (const Memo::Slot *s = memo->FindBytes(hash, lookup.Bytes)) {
        --host.MemoDepth;
        return FoundInMemo(host, ctx, *memo, *s);
    }
    if (GoesOnKeeping(*memo)) {
        lookup.Memo = memo;
        lookup.Hash = hash;
        lookup.Shape = kMemoBytesKey;
    }
    sqlite3_result_null(ctx);
}

void FnMemoFind(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    FunctionHost &host = *Host(ctx);
    host.MemoFoundNull = 0;
    Memo *memo = PlaceMemo(host, ctx, argv[0]);
    // a key of up to two numbers or NULLs is held as it is: shape (count + 1) << 6, the types
    // three bits each
    uint64_t k0 = 0, k1 = 0;
    unsigned shape = unsigned(argc) << 6;
    if (memo && !memo->Off && argc <= 3 && (argc < 2 || HeldKey(argv[1], k0, shape, 0)) &&
        (argc < 3 || HeldKey(argv[2], k1, shape, 3))) {
        ++memo->Lookups;
        const uint64_t hash = MemoHash(k0, k1, shape);
        if (const Memo::Slot *s = memo->FindHeld(hash, shape, k0, k1))
            return FoundInMemo(host, ctx, *memo, *s);
        return MissedHeld(host, ctx, *memo, hash, shape, k0, k1);
    }
    FindOther(host, ctx, memo, argc, argv);
}

void FnMemoMissed(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    FunctionHost &host = *Host(ctx);
    const bool found =
        host.MemoFoundNull != 0 && host.MemoFoundNull == sqlite3_value_int64(argv[0]);
    host.MemoFoundNull = 0;
    sqlite3_result_int(ctx, found ? 0 : 1);
}

void FnMemoKeep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const FunctionHost::MemoLookup *lookup =
        TakeMemoLookup(*Host(ctx), sqlite3_value_int64(argv[0]));
    if (lookup && lookup->Memo) {
        Memo &memo = *static_cast<Memo *>(lookup->Memo);
        uint64_t k0 = lookup->Key[0], k1 = lookup->Key[1];
        if (lookup->Shape == kMemoBytesKey) {
            char *bytes = memo.Room(lookup->Bytes.size());
            k0 = reinterpret_cast<uintptr_t>(bytes);
            k1 = lookup->Bytes.size();
            if (bytes && k1 > 0)
                std::memcpy(bytes, lookup->Bytes.data(), k1);
        }
        Memo::Slot held{};
        if ((lookup->Shape != kMemoBytesKey || k0) && memo.Keep(held, argv[1]))
            if (Memo::Slot *s = memo.Insert(lookup->Hash, lookup->Shape, k0, k1)) {
                s->Value = held.Value;
                s->Type = held.Type;
                return ResultKept(ctx, s->Type, s->Value);
            }
    }
    sqlite3_result_value(ctx, argv[1]);
}

} // namespace

void RegisterSubqueries(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"ORA_MEMO_FIND", -1, FnMemoFind, false},
        {"ORA_MEMO_MISSED", 1, FnMemoMissed, false},
        {"ORA_MEMO_KEEP", 2, FnMemoKeep, false},
    };
    Register(db, host, defs);
    sqlite3_create_function_v2(db, "ORA_SCALAR", 1, SQLITE_UTF8, host, nullptr, ScalarStep,
                               ScalarFinal, nullptr);
}

} // namespace functions

FunctionHost::~FunctionHost()
{
    functions::DetachMemos(*this);
}

} // namespace orlex::engine
