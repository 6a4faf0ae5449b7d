// Glyph snapshots: the shown outline as an outline blob under its type name
// and the glyph's version in the font, kept in an undo store and restored
// from it.
#include <cstdio>
#include <cstring>

#include "document/glyphfont.h"
#include "glyphmodel/character.h"
#include "glyphmodel/undostore.h"
#include "outlinemodel/glyphoutline.h"

bool QVYRffCharacter::saveSnapshot(QVYRUndoStore* store, const QString& label) {
  QVYROutline* o = outline();
  if (!store || !o) return false;
  unsigned size = 0;
  o->serialize(nullptr, &size);
  if (size == 0 || size > unsigned(INT32_MAX)) return false;
  QVYRClipboard& snapshot = store->push(glyphId_);
  snapshot.setObjectName(label);
  snapshot.setEntry(nullptr, int(size), o->typeName());
  uint8_t* bytes = nullptr;
  int length = 0;
  snapshot.lastData(&bytes, &length);
  unsigned written = size;
  if (bytes && length == int(size)) o->serialize(bytes, &written);
  if (!bytes || length != int(size) || written != size) {
    // An outline that cannot be serialised leaves no snapshot behind: an
    // empty one on top would hide every older step.
    store->pop(glyphId_);
    return false;
  }
  QVYRffFont* f = font();
  const int32_t version = f ? f->glyphVersionCurrent(fontIndex_, charIndex()) : 1;
  snapshot.setEntry(&version, int(sizeof version), "version");
  return true;
}

bool QVYRffCharacter::loadSnapshot(QVYRUndoStore* store) {
  QVYROutline* o = outline();
  if (!store || !o) return false;
  QVYRClipboard& snapshot = store->top(glyphId_);
  if (snapshot.isEmpty()) return false;
  const char* type = snapshot.name(0);
  if (!type || std::strcmp(type, o->typeName()) != 0) return false;
  int32_t version = 1;
  uint8_t* bytes = nullptr;
  int length = 0;
  snapshot.data(&bytes, &length, 1);
  if (bytes && length == int(sizeof version)) std::memcpy(&version, bytes, sizeof version);
  snapshot.data(&bytes, &length, 0);
  if (!bytes || length <= 0) return false;
  unsigned used = unsigned(length);
  o->deserialize(bytes, &used);
  QVYRffFont* f = font();
  const int32_t original = f ? f->glyphVersionOriginal(fontIndex_, charIndex()) : 0;
  std::printf("undo_version = %ld, glyphVersionOriginal() = %ld\n", long(version), long(original));
  std::fflush(stdout);
  if (f && original == version) {
    // The snapshot is of the saved glyph: the font reverts it, and the
    // reloaded outline takes the snapshot's selection.
    const QVYROutlineSelection selection = o->selection();
    restoreOriginal();
    if (QVYROutline* reloaded = outline()) reloaded->setSelection(selection);
  } else {
    setOutline(o);
    storeOutline();
  }
  return true;
}
