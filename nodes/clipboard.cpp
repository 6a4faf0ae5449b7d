// Application clipboard: named byte blocks kept as two parallel lists.
#include "nodes/clipboard.h"

// Keeps names and blocks in two lists whose equal positions belong together, so every change must
// touch both. The readers hand out pointers into the stored arrays, and the uint8_t and void
// overloads go through the char versions, which check the bounds. setEntry and clear emit
// clipboardChanged; writing through a pointer obtained from data does not.
QVYRClipboard::QVYRClipboard(QObject* parent) : QObject(parent) {}

// The QObject base is built anew, so connections to the source's signal are not carried over.
QVYRClipboard::QVYRClipboard(const QVYRClipboard& other)
    : QObject(nullptr), names(other.names), entryData(other.entryData) {
  setObjectName(other.objectName());
}

QVYRClipboard& QVYRClipboard::operator=(const QVYRClipboard& other) {
  if (this != &other) {
    names = other.names;
    entryData = other.entryData;
    setObjectName(other.objectName());
  }
  return *this;
}

// Receivers still connected get one last clipboardChanged from clear, with the lists already
// empty.
QVYRClipboard::~QVYRClipboard() { clear(); }

void QVYRClipboard::setEntry(const void* data, int size, const char* name, unsigned index) {
  QByteArray block;
  if (size > 0) {
    if (data)
      block = QByteArray(static_cast<const char*>(data), size);
    else
      block = QByteArray(size, '\0');
  }
  QByteArray entryName(name ? name : "");
  // kAppend is the largest unsigned value and so fails this test. Any other index past the end
  // appends too: with 2 entries, index 7 stores at position 2.
  if (index < unsigned(entryData.size())) {
    names[index] = entryName;
    entryData[index] = block;
  } else {
    names.append(entryName);
    entryData.append(block);
  }
  emit clipboardChanged();
}

void QVYRClipboard::data(char** bytes, int* size, unsigned index) {
  if (bytes) *bytes = nullptr;
  if (size) *size = 0;
  if (index >= unsigned(entryData.size())) return;
  QByteArray& block = entryData[index];
  // data() on a non-const array detaches it, so writes land in this entry.
  if (bytes) *bytes = block.data();
  if (size) *size = int(block.size());
}

void QVYRClipboard::data(uint8_t** bytes, int* size, unsigned index) {
  char* p = nullptr;
  data(&p, size, index);
  if (bytes) *bytes = reinterpret_cast<uint8_t*>(p);
}

void QVYRClipboard::data(void** bytes, int* size, unsigned index) {
  char* p = nullptr;
  data(&p, size, index);
  if (bytes) *bytes = p;
}

void QVYRClipboard::lastData(char** bytes, int* size) {
  if (bytes) *bytes = nullptr;
  if (size) *size = 0;
  // The index is computed only for a non-empty list, where size() - 1 cannot be negative.
  if (!entryData.isEmpty()) data(bytes, size, unsigned(entryData.size() - 1));
}

void QVYRClipboard::lastData(uint8_t** bytes, int* size) {
  char* p = nullptr;
  lastData(&p, size);
  if (bytes) *bytes = reinterpret_cast<uint8_t*>(p);
}

void QVYRClipboard::lastData(void** bytes, int* size) {
  char* p = nullptr;
  lastData(&p, size);
  if (bytes) *bytes = p;
}

const char* QVYRClipboard::name(unsigned index) const {
  if (index >= unsigned(names.size())) return nullptr;
  return names[index].constData();
}

const char* QVYRClipboard::lastName() const {
  if (names.isEmpty()) return nullptr;
  return names.last().constData();
}

void QVYRClipboard::clear() {
  names.clear();
  entryData.clear();
  emit clipboardChanged();
}
