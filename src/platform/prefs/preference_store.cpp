#include "platform/prefs/preference_store.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/prefs/pending_frame.h"
#include "platform/prefs/preference_file_recovery.h"
#include "platform/prefs/single_line.h"
#include "platform/prefs/sqlite_preference_file.h"
#include "platform/prefs/stored_value.h"

namespace platform {

using prefs_detail::StoredValue;

// Commits between two attempts to open the path again, doubling from 1 while they fail.
constexpr int kMaxReopenWait = 256;

struct PreferenceStore::Impl {
  std::filesystem::path file;  // empty for inMemory()
  LogFn log;
  std::vector<std::string> earlyLines;  // logged before there was a log
  // Null: memory only, either by choice (no file) or because the file could not be used.
  std::unique_ptr<prefs_detail::SqlitePreferenceFile> disk;
  // What the file holds plus everything still pending: the truth every read sees.
  prefs_detail::ValueMap values;
  prefs_detail::PendingFrame pending;
  WriteObserver observer;
  std::uint64_t transactions = 0;
  // A disk that keeps refusing would otherwise log the same line every frame.
  bool failing = false;
  // Without a usable file: whether the values differ from what the path last held (every
  // value then waits for a file), whether every key was deleted meanwhile, and when to try
  // the path again.
  bool detachedChanges = false;
  bool deletedWhileDetached = false;
  // Only a file lost while the game ran is looked for again during the run: a path refused
  // at the start may be one another instance holds, and opening it could wait seconds.
  bool retryDuringRun = false;
  int reopenWait = 0, reopenBackoff = 1;

  void say(const std::string& line) {
    const std::string text = prefs_detail::singleLine("preferences: " + line);
    if (log)
      log(text);
    else
      earlyLines.push_back(text);
  }

  bool wantsFile() const { return !file.empty(); }

  // Gives up the file, which no longer is the one at the path: every value now waits for a
  // new one.
  void detach() {
    disk.reset();
    if (pending.clearsFirst()) deletedWhileDetached = true;
    pending.reset();
    detachedChanges = true;
    retryDuringRun = true;
    reopenWait = 0;
    reopenBackoff = 1;
  }

  // Opens the path again and writes every value of the run there.
  bool reattach() {
    prefs_detail::RecoveredFile opened = prefs_detail::openOrRecover(file, {});
    if (!opened.file) return false;
    prefs_detail::PendingFrame everything;
    if (deletedWhileDetached) everything.deleteAll();
    for (const auto& [key, value] : values) everything.set(key, value);
    if (opened.file->write(everything)) return false;
    disk = std::move(opened.file);
    detachedChanges = false;
    deletedWhileDetached = false;
    failing = false;
    // Built by appending: `"literal" + std::string&&` trips a false -Wrestrict in g++ 12 -O3.
    std::string line = "\"";
    line += file.string();
    line += "\" can be written again: saved every value of this run there (";
    line += std::to_string(values.size());
    line += ")";
    say(line);
    return true;
  }

  void commitDetached(bool now) {
    if (!pending.empty()) {
      if (pending.clearsFirst()) deletedWhileDetached = true;
      pending.reset();
      detachedChanges = true;
      ++transactions;
    }
    if (!detachedChanges || !wantsFile()) return;
    if (!now && (!retryDuringRun || reopenWait-- > 0)) return;
    if (!reattach()) {
      reopenBackoff = std::min(reopenBackoff * 2, kMaxReopenWait);
      reopenWait = reopenBackoff - 1;
    }
  }

  const StoredValue* find(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }

  void set(const std::string& key, StoredValue value) {
    const auto [it, inserted] = values.try_emplace(key, value);
    if (!inserted) {
      if (it->second == value) return;
      it->second = value;
    }
    pending.set(key, value);
    if (!observer) return;
    PreferenceWrite write{key};
    if (value.kind == StoredValue::Kind::Int) {
      write.kind = PreferenceWrite::Kind::Int;
      write.intValue = value.asInt();
    } else {
      write.kind = PreferenceWrite::Kind::Float;
      write.floatValue = value.asFloat();
    }
    observer(write);
  }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() {
  // A throwing log or observer must not turn shutdown into std::terminate.
  try {
    commit();
  } catch (...) {
  }
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& file,
                                                       LogFn log) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->log = std::move(log);
  Impl* raw = impl.get();
  // The recovery writes its own "preferences: " lines.
  prefs_detail::RecoveredFile recovered =
      prefs_detail::openOrRecover(file, [raw](const std::string& line) {
        if (raw->log)
          raw->log(line);
        else
          raw->earlyLines.push_back(line);
      });
  impl->disk = std::move(recovered.file);
  impl->values = std::move(recovered.values);
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::make_unique<Impl>()));
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
  const StoredValue* value = impl_->find(key);
  return value != nullptr && value->kind == StoredValue::Kind::Int ? value->asInt() : defaultValue;
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
  const StoredValue* value = impl_->find(key);
  return value != nullptr && value->kind == StoredValue::Kind::Float ? value->asFloat()
                                                                     : defaultValue;
}

bool PreferenceStore::hasKey(const std::string& key) const { return impl_->find(key) != nullptr; }
std::size_t PreferenceStore::keyCount() const { return impl_->values.size(); }

void PreferenceStore::setInt(const std::string& key, int value) {
  impl_->set(key, StoredValue::ofInt(value));
}

void PreferenceStore::setFloat(const std::string& key, float value) {
  impl_->set(key, StoredValue::ofFloat(value));
}

void PreferenceStore::deleteAll() {
  // Pending writes only ever name keys that are in `values`, so an empty store has nothing
  // to remove on disk either.
  if (impl_->values.empty()) return;
  impl_->values.clear();
  impl_->pending.deleteAll();
  if (impl_->observer) {
    PreferenceWrite write;
    write.kind = PreferenceWrite::Kind::DeleteAll;
    impl_->observer(write);
  }
}

void PreferenceStore::commit() {
  Impl& impl = *impl_;
  if (!impl.disk) return impl.commitDetached(false);
  if (impl.pending.empty()) return;
  if (auto error = impl.disk->write(impl.pending)) {
    if (!impl.failing) {
      impl.say("could not save to \"" + impl.file.string() + "\" (" + *error +
               "); keeping the values in memory and trying again");
    }
    impl.failing = true;
    // A file moved or deleted under the store never takes a write again: try the path.
    if (impl.disk->hasMoved()) {
      impl.detach();
      impl.commitDetached(false);
    }
    return;
  }
  impl.failing = false;
  impl.pending.reset();
  ++impl.transactions;
}

std::size_t PreferenceStore::saveBeforeExit() {
  Impl& impl = *impl_;
  if (impl.disk)
    commit();
  else
    impl.commitDetached(true);
  const std::size_t lost = unsavedCount();
  if (lost > 0) {
    impl.say(std::to_string(lost) + (lost == 1 ? " value" : " values") +
             " of this run could not be saved to \"" + impl.file.string() + "\" and " +
             (lost == 1 ? "is" : "are") + " lost");
  }
  return lost;
}

std::size_t PreferenceStore::unsavedCount() const {
  const Impl& impl = *impl_;
  if (!impl.wantsFile()) return 0;
  if (!impl.disk) {
    if (!impl.detachedChanges) return 0;
    return impl.values.size() + (impl.deletedWhileDetached && impl.values.empty() ? 1 : 0);
  }
  return impl.pending.values().size() +
         (impl.pending.clearsFirst() && impl.pending.values().empty() ? 1 : 0);
}

void PreferenceStore::setLog(LogFn log) {
  impl_->log = std::move(log);
  if (!impl_->log) return;
  std::vector<std::string> early;
  early.swap(impl_->earlyLines);
  for (const std::string& line : early) impl_->log(line);
}

void PreferenceStore::setWriteObserver(WriteObserver observer) {
  impl_->observer = std::move(observer);
}

std::uint64_t PreferenceStore::transactionsCommitted() const { return impl_->transactions; }

const std::filesystem::path& PreferenceStore::file() const { return impl_->file; }

}  // namespace platform
