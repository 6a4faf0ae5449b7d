// The workbench's own clipboard for node data: an ordered set of named byte
// blocks, used as a stack (append, read the newest) or as a fixed layout by
// index. Independent of the system clipboard.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>

class QVYRClipboard : public QObject {
  Q_OBJECT

 public:
  // Index that always appends a new entry.
  static constexpr unsigned kAppend = 0xFFFFFFFFu;

  explicit QVYRClipboard(QObject* parent = nullptr);
  // Copies carry the entries and the object name, never the parent; no signal.
  QVYRClipboard(const QVYRClipboard& other);
  QVYRClipboard& operator=(const QVYRClipboard& other);
  ~QVYRClipboard() override;

  // Stores a copy of size bytes (size zero bytes when data is null, an empty
  // block when size is 0 or negative) under name. Replaces entry index when
  // it exists, else appends. A null name is stored as an empty name.
  void setEntry(const void* data, int size, const char* name, unsigned index = kAppend);

  // Entry index: a writable pointer to the entry's own bytes and its length;
  // null and 0 when the index is out of range. Either output may be null.
  // The pointer stays valid until the entry is replaced or the clipboard is
  // cleared or destroyed.
  void data(char** bytes, int* size, unsigned index);
  void data(uint8_t** bytes, int* size, unsigned index);
  void data(void** bytes, int* size, unsigned index);
  void lastData(char** bytes, int* size);
  void lastData(uint8_t** bytes, int* size);
  void lastData(void** bytes, int* size);

  // Name of entry index (zero-terminated), null out of range.
  const char* name(unsigned index) const;
  const char* lastName() const;

  int count() const { return int(entryData.size()); }
  bool isEmpty() const { return entryData.isEmpty(); }

  void clear();

 signals:
  void clipboardChanged();

 private:
  QList<QByteArray> names;
  QList<QByteArray> entryData;
};
