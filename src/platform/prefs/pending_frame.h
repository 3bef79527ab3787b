#pragma once
// Platform-internal: the writes collected since the last successful commit, folded so each key
// appears once. Replaying the folded form gives the same file as replaying every write in order,
// and its size is bounded by the number of keys even while the disk keeps refusing commits.

#include <string>

#include "platform/prefs/stored_value.h"

namespace platform::prefs_detail {

class PendingFrame {
 public:
  void set(const std::string& key, StoredValue value) { values_.insert_or_assign(key, value); }
  void deleteAll() {
    clearsFirst_ = true;
    values_.clear();
  }
  void reset() {
    clearsFirst_ = false;
    values_.clear();
  }

  bool empty() const { return !clearsFirst_ && values_.empty(); }
  // The file's rows go before `values()` are written.
  bool clearsFirst() const { return clearsFirst_; }
  const ValueMap& values() const { return values_; }

 private:
  bool clearsFirst_ = false;
  ValueMap values_;
};

}  // namespace platform::prefs_detail
