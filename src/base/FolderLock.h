#pragma once

#include <string>

namespace pagora {

// An exclusive lock on a folder, held while the object lives: the folder itself is
// locked (flock), so no file is added to it, and the lock goes with the program when
// it is killed. Every running program sees it: a folder whose lock is held is in use
// and is neither removed nor written by another run.
//
// Within one program a folder is locked once: a second lock of a folder this program
// holds already (an output nested in another) is granted at once instead of waiting
// for itself.
class FolderLock {
 public:
  FolderLock() = default;
  explicit FolderLock(std::string folder);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock when it is free; true when it is held now. A folder that does not
  // exist cannot be locked (and is no one's).
  bool TryLock();
  bool Held() const { return fd_ >= 0 || nested_; }
  // Held because this program holds the folder's lock already, elsewhere.
  bool Nested() const { return nested_; }
  void Release();

 private:
  std::string folder_;
  int fd_ = -1;
  bool nested_ = false;
};

// True when a running program, this one included, holds the lock of `folder`.
bool IsFolderLocked(const std::string& folder);

}  // namespace pagora
