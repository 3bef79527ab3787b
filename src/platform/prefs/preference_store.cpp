#include "platform/prefs/preference_store.h"

#include <utility>

#include "platform/prefs/pending_frame.h"
#include "platform/prefs/preference_file_recovery.h"
#include "platform/prefs/single_line.h"
#include "platform/prefs/sqlite_preference_file.h"
#include "platform/prefs/stored_value.h"

namespace platform {

using prefs_detail::StoredValue;

struct PreferenceStore::Impl {
  std::filesystem::path file;
  LogFn log;
  std::unique_ptr<prefs_detail::SqlitePreferenceFile> disk;  // null: memory only
  // What the file holds plus everything still pending: the truth every read sees.
  prefs_detail::ValueMap values;
  prefs_detail::PendingFrame pending;
  WriteObserver observer;
  std::uint64_t transactions = 0;
  // A disk that keeps refusing would otherwise log the same line every frame.
  bool failing = false;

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
  prefs_detail::RecoveredFile recovered = prefs_detail::openOrRecover(file, impl->log);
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
  if (impl.pending.empty()) return;
  if (impl.disk) {
    if (auto error = impl.disk->write(impl.pending)) {
      if (!impl.failing && impl.log) {
        impl.log(prefs_detail::singleLine("preferences: could not save to \"" + impl.file.string() +
                                          "\" (" + *error +
                                          "); keeping the values in memory and retrying at the "
                                          "next commit"));
      }
      impl.failing = true;
      return;
    }
  }
  impl.failing = false;
  impl.pending.reset();
  ++impl.transactions;
}

void PreferenceStore::setWriteObserver(WriteObserver observer) {
  impl_->observer = std::move(observer);
}

std::uint64_t PreferenceStore::transactionsCommitted() const { return impl_->transactions; }

const std::filesystem::path& PreferenceStore::file() const { return impl_->file; }

}  // namespace platform
