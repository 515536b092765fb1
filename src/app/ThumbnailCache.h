#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pagora {

struct Thumbnail;

// Decoded thumbnails of the pictures on screen. A page of a thousand pictures would
// hold 150 MB of thumbnails if every one were kept, so only the most recently drawn
// stay (a byte budget, least recently used out first), and pictures are decoded on
// worker threads when a row first comes into view: the grid draws a placeholder,
// then the picture once `Ready` reports it.
class ThumbnailCache final : public QObject {
  Q_OBJECT
 public:
  explicit ThumbnailCache(QObject* parent = nullptr, qint64 budgetBytes = 96ll << 20);
  ~ThumbnailCache() override;

  // The thumbnail of `path`, or null while it is being decoded (then requested).
  const QImage* Find(const std::string& path);
  // Drops everything: a picture file changed on disk.
  void Clear();
  // Blocks until every requested picture is decoded (for measurements and tests).
  void WaitForPending();

  qint64 BytesHeld() const { return bytes_; }
  size_t Count() const { return entries_.size(); }

  // The picture cell's bitmap as an image: the note of a picture that cannot be shown
  // is written on it at (8, 8).
  static QImage ToImage(const Thumbnail& thumbnail);

 signals:
  void Ready();

 private:
  struct Entry {
    QImage image;
    std::list<std::string>::iterator recent;
  };
  void StartMore();
  void Finished(const std::string& path, const QImage& image, uint64_t generation);
  void Evict();

  QThreadPool pool_;
  qint64 budget_;
  qint64 bytes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> recent_;     // most recently used first
  std::vector<std::string> pending_;  // decoded newest first: the rows now on screen
  std::unordered_set<std::string> requested_;
  int inFlight_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace pagora
