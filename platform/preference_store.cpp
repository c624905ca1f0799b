#include "platform/preference_store.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace vostrel {

namespace {

using Entry = PreferenceStore::Entry;

bool byKey(const Entry* a, const Entry* b) { return a->first < b->first; }

// Sorting the keys of a first save is most of its cost in memory: the keys
// share long beginnings ("SaveState:Rooms:Kitchen:..."), so comparing two of
// them whole reads the same bytes again and again, from two places in memory
// each time. This sort (three-way quicksort on the keys' bytes, eight at a
// time) reads each key's next eight bytes once per round into the array it
// sorts, and compares those; only keys equal so far go on to the next eight.
struct Sortable {
    uint64_t word;  // the key's bytes [depth, depth + 8), big-endian, zeros past the end
    std::string_view key;
    const Entry* entry;
};

uint64_t wordAt(std::string_view key, size_t depth) {
    unsigned char bytes[8] = {};
    if (key.size() > depth) std::memcpy(bytes, key.data() + depth, std::min<size_t>(8, key.size() - depth));
    uint64_t word = 0;
    for (unsigned char b : bytes) word = word << 8 | b;
    return word;
}

// Sorts `items`, whose keys are all equal before `depth`; `wordsRead` says
// their words at `depth` are in place already. `rounds` bounds the recursion
// (unlucky pivots): when it runs out the rest is sorted by whole keys.
void sortFrom(Sortable* items, size_t count, size_t depth, bool wordsRead, int rounds) {
    auto wholeKeys = [](const Sortable& a, const Sortable& b) { return a.key < b.key; };
    while (count > 1) {
        if (count <= 16 || rounds-- <= 0) {
            std::sort(items, items + count, wholeKeys);
            return;
        }
        if (!wordsRead)
            for (size_t i = 0; i < count; ++i) items[i].word = wordAt(items[i].key, depth);
        wordsRead = false;
        const uint64_t a = items[0].word, b = items[count / 2].word, c = items[count - 1].word;
        const uint64_t pivot = a < b ? (b < c ? b : (a < c ? c : a)) : (a < c ? a : (b < c ? c : b));
        size_t less = 0, i = 0, more = count;
        while (i < more) {
            if (items[i].word < pivot)
                std::swap(items[less++], items[i++]);
            else if (items[i].word > pivot)
                std::swap(items[i], items[--more]);
            else
                ++i;
        }
        sortFrom(items, less, depth, true, rounds);
        sortFrom(items + more, count - more, depth, true, rounds);
        // The keys equal up to depth + 8: those that end there come first,
        // shorter before longer (the zeros past the end may be real ones);
        // the rest go on with their next eight bytes.
        Sortable* equal = items + less;
        const size_t equalCount = more - less;
        size_t ended = 0;
        for (size_t k = 0; k < equalCount; ++k)
            if (equal[k].key.size() <= depth + 8) std::swap(equal[ended++], equal[k]);
        std::sort(equal, equal + ended, [](const Sortable& x, const Sortable& y) { return x.key.size() < y.key.size(); });
        items = equal + ended;
        count = equalCount - ended;
        depth += 8;
    }
}

void sortByKey(PreferenceStore::Changes& entries) {
    if (entries.size() <= 16) {
        std::sort(entries.begin(), entries.end(), byKey);
        return;
    }
    std::vector<Sortable> items;
    items.reserve(entries.size());
    for (const Entry* entry : entries) items.push_back({0, entry->first, entry});
    int rounds = 0;
    for (size_t n = entries.size(); n > 1; n /= 2) rounds += 2;
    sortFrom(items.data(), items.size(), 0, false, rounds + 16);
    for (size_t i = 0; i < items.size(); ++i) entries[i] = items[i].entry;
}

}  // namespace

// --- reading ---------------------------------------------------------------------

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const Value* value = find(key);
    if (const int* v = value ? std::get_if<int>(value) : nullptr) return *v;
    return defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const Value* value = find(key);
    if (const float* v = value ? std::get_if<float>(value) : nullptr) return *v;
    return defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, const std::string& defaultValue) const {
    const Value* value = find(key);
    if (const std::string* v = value ? std::get_if<std::string>(value) : nullptr) return *v;
    return defaultValue;
}

bool PreferenceStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::map<std::string, PreferenceStore::Value> PreferenceStore::values() const {
    Changes all;
    all.reserve(live_);
    for (uint32_t i = 0; i < slotsUsed_; ++i)
        if (const Slot& s = slot(i); s.entry) all.push_back(&*s.entry);
    sortByKey(all);
    std::map<std::string, Value> result;
    for (const Entry* entry : all) result.emplace_hint(result.end(), *entry);
    return result;
}

// --- writing ---------------------------------------------------------------------

void PreferenceStore::setInt(std::string_view key, int value) { set(key, value); }
void PreferenceStore::setFloat(std::string_view key, float value) { set(key, value); }
void PreferenceStore::setString(std::string_view key, const std::string& value) { set(key, value); }

void PreferenceStore::set(std::string_view key, Value value) {
    const uint32_t index = slotFor(key, std::move(value));
    Slot& s = slot(index);
    if (!s.dirty) {
        s.dirty = true;
        dirty_.push_back(index);
    }
    if (!removed_.empty()) removed_.erase(std::string(key));
}

void PreferenceStore::loadValue(std::string_view key, Value value) { slotFor(key, std::move(value)); }

void PreferenceStore::deleteKey(std::string_view key) {
    // The values mirror the storage: a key not held here is not stored either.
    const uint32_t bucket = findBucket(key, hashOf(key));
    if (bucket == kNoSlot) return;
    const uint32_t index = buckets_[bucket].slot;
    Slot& s = slot(index);
    // After a deleteAll the key is gone from the storage anyway. (Recorded
    // before the entry goes: `key` may be the entry's own text.)
    if (!clearedAll_) removed_.emplace(key);
    // Its place in the dirty list stays behind; the flush passes over it.
    s.dirty = false;
    eraseBucket(bucket);
    s.entry.reset();
    freeSlots_.push_back(index);
    --live_;
}

void PreferenceStore::forgetValues() {
    chunks_.clear();
    slotsUsed_ = 0;
    freeSlots_.clear();
    live_ = 0;
    buckets_.clear();
    dirty_.clear();
}

void PreferenceStore::deleteAll() {
    forgetValues();
    removed_.clear();
    clearedAll_ = true;
}

bool PreferenceStore::flush() {
    if (!hasChanges()) return true;
    // The list may name a slot whose key was deleted since, or twice a slot
    // taken again by a new key: only a slot still marked counts, once.
    Changes changed;
    changed.reserve(dirty_.size());
    size_t kept = 0;
    for (uint32_t index : dirty_) {
        Slot& s = slot(index);
        if (!s.dirty) continue;
        s.dirty = false;
        dirty_[kept++] = index;
        changed.push_back(&*s.entry);
    }
    dirty_.resize(kept);
    sortByKey(changed);
    if (!writeChanges(changed, removed_, clearedAll_)) {
        for (uint32_t index : dirty_) slot(index).dirty = true;
        return false;
    }
    // A list that once held every key (a first save) need not stay that long.
    if (dirty_.capacity() > 4096)
        std::vector<uint32_t>().swap(dirty_);
    else
        dirty_.clear();
    removed_.clear();
    clearedAll_ = false;
    ++writeCount_;
    return true;
}

bool PreferenceStore::writeChanges(const Changes&, const std::set<std::string>&, bool) {
    return true;
}

// --- the table of keys -----------------------------------------------------------

uint32_t PreferenceStore::hashOf(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
}

uint32_t PreferenceStore::findBucket(std::string_view key, uint32_t hash) const {
    if (buckets_.empty()) return kNoSlot;
    const size_t mask = buckets_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& b = buckets_[i];
        if (b.slot == kNoSlot) return kNoSlot;
        if (b.hash == hash && slot(b.slot).entry->first == key) return static_cast<uint32_t>(i);
    }
}

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    const uint32_t bucket = findBucket(key, hashOf(key));
    return bucket == kNoSlot ? nullptr : &slot(buckets_[bucket].slot).entry->second;
}

uint32_t PreferenceStore::slotFor(std::string_view key, Value&& value) {
    const uint32_t hash = hashOf(key);
    if (const uint32_t bucket = findBucket(key, hash); bucket != kNoSlot) {
        const uint32_t index = buckets_[bucket].slot;
        slot(index).entry->second = std::move(value);
        return index;
    }
    const uint32_t index = newSlot();
    slot(index).entry.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::move(value)));
    ++live_;
    insertBucket(hash, index);
    return index;
}

uint32_t PreferenceStore::newSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t index = freeSlots_.back();
        freeSlots_.pop_back();
        return index;
    }
    if (slotsUsed_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
    return slotsUsed_++;
}

void PreferenceStore::insertBucket(uint32_t hash, uint32_t slotIndex) {
    if (live_ * 2 > buckets_.size()) grow();
    const size_t mask = buckets_.size() - 1;
    size_t i = hash & mask;
    while (buckets_[i].slot != kNoSlot) i = (i + 1) & mask;
    buckets_[i] = {hash, slotIndex};
}

void PreferenceStore::grow() {
    std::vector<Bucket> old(std::max<size_t>(16, buckets_.size() * 2));
    old.swap(buckets_);
    const size_t mask = buckets_.size() - 1;
    for (const Bucket& b : old) {
        if (b.slot == kNoSlot) continue;
        size_t i = b.hash & mask;
        while (buckets_[i].slot != kNoSlot) i = (i + 1) & mask;
        buckets_[i] = b;
    }
}

void PreferenceStore::eraseBucket(uint32_t bucket) {
    // Every entry after the hole, up to the next empty bucket, is looked for
    // from its home bucket onwards: one whose home does not lie between the
    // hole and where it sits would be cut off by the hole, so it moves into it.
    const size_t mask = buckets_.size() - 1;
    size_t hole = bucket;
    for (size_t i = (hole + 1) & mask; buckets_[i].slot != kNoSlot; i = (i + 1) & mask) {
        const size_t home = buckets_[i].hash & mask;
        const bool reachable = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (reachable) continue;
        buckets_[hole] = buckets_[i];
        hole = i;
    }
    buckets_[hole] = Bucket{};
}

}  // namespace vostrel
