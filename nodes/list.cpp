// List nodes: the row cursor over a bound array, the browser's range
// operations on rows and the record operations that carry them out on a
// record array through the clipboard.
#include "nodes/list.h"

#include <QTextStream>

#include <cstdint>
#include <limits>

#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/value.h"

namespace {

// Rows first..last as a count for the record-array routines (which clip it).
uint32_t rangeCount(unsigned first, unsigned last) {
  // The count is computed in 64 bits because rows 0 to 4294967295 make 4294967296, one more than
  // 32 bits hold; that range is cut to 4294967295, while 3 to 5 simply gives 3. Callers must rule
  // out last < first beforehand, since the difference could wrap.
  const uint64_t n = uint64_t(last) - uint64_t(first) + 1;
  return n > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(n);
}

// The copy routine is handed a signed count, so anything above 2147483647 is cut to that value
// instead of turning negative.
int32_t rangeCountSigned(unsigned first, unsigned last) {
  const uint32_t n = rangeCount(first, last);
  return n > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(n);
}

}  // namespace

QVYRffList::QVYRffList(QVYRffNode* parent, const char* name, int access) : QVYRffNode(parent, name, access) {}

QVYRffList::~QVYRffList() = default;

// Forgets the current row without storing it, so a caller that wants to keep pending edits has to
// commit first, as selectRow does. The index is cleared before releaseRow runs, so isRowLoaded is
// already false while the children let go of the record.
int QVYRffList::setRowCount(int n) {
  rows = n;
  if (current != -1) {
    current = -1;
    invalidatePath();
    releaseRow();
  }
  return n;
}

bool QVYRffList::loadRow(int) { return false; }

void QVYRffList::storeRow() {}

void QVYRffList::releaseRow() {}

// A list without its own version of the range operations ends up here or in the functions below:
// the request is reported and the array stays unchanged.
void QVYRffList::removeRange(unsigned first, unsigned last) {
  QVYRApplication::message(tr("[ERROR] Don't know how to remove range %1 - %2 from node \"%3\".")
                               .arg(first)
                               .arg(last)
                               .arg(QString::fromUtf8(path())),
                           true);
}

void QVYRffList::copyRange(QVYRClipboard*, unsigned first, unsigned last) {
  QVYRApplication::message(tr("[ERROR] Don't know how to copy range %1 - %2 of node \"%3\".")
                               .arg(first)
                               .arg(last)
                               .arg(QString::fromUtf8(path())),
                           true);
}

void QVYRffList::createItem() {
  QVYRApplication::message(
      tr("[ERROR] Don't know how to create \"%1\" list item from scratch.").arg(QString::fromUtf8(path())), true);
}

// Only the start of the range has to exist; an end beyond the last row is accepted because the
// count is clipped later.
bool QVYRffList::canRemove(QVYRClipboard* clip, const QVYRffSelection& sel) {
  return QVYRffNode::canRemove(clip, sel) && sel.hasRows() && sel.first() < unsigned(rows);
}

bool QVYRffList::canCopy(QVYRClipboard* clip, const QVYRffSelection& sel) {
  return QVYRffNode::canCopy(clip, sel) && sel.hasRows() && sel.first() < unsigned(rows);
}

// Rows are interchangeable within a list, so indices are ignored: an entry copied from List#12
// fits List#3. The last clipboard entry decides, and the selection plays no part.
bool QVYRffList::canPaste(QVYRClipboard* clip, const QVYRffSelection&) {
  if (!clip || clip->isEmpty() || isReadOnly()) return false;
  const char* entryName = clip->lastName();
  return entryName && isSamePathIgnoringIndices(entryName, path().constData());
}

void QVYRffList::removeSelection(const QVYRffSelection& sel, int mode, bool notify) {
  if (sel.hasRows() && isSamePath(sel.nodepath(), path().constData())) {
    // The shown row is stored while its index still names its own record. After the removal the
    // same index may mean another record, and a recount through setRowCount would drop the edits.
    commitIfLoaded();
    removeRange(sel.first(), sel.last());
    fixup(mode);
    if (notify && mode >= FixupCounts) notifyFormatChange(path().constData());
  } else {
    QVYRffNode::removeSelection(sel, mode, notify);
  }
}

void QVYRffList::copySelection(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (sel.hasRows() && isSamePath(sel.nodepath(), path().constData())) {
    if (canCopy(clip, sel)) {
      // Pending edits live in the column children, while copyRecords reads the array, so they must
      // be stored before the copy.
      commitIfLoaded();
      copyRange(clip, sel.first(), sel.last());
    }
  } else {
    QVYRffNode::copySelection(clip, sel);
  }
}

// Long lists are written as a head and a tail. With maxRows 5 the limit becomes 8, so 100 rows
// give head 4, resume 96 and skipped 92: rows 0 to 3 and 96 to 99 are written.
void QVYRffList::dumpXml(QTextStream& out, unsigned maxRows, const char*, const char*) {
  const unsigned m = maxRows <= 7 ? 8u : maxRows;
  const unsigned n = unsigned(rows);
  unsigned head = n, resume = n, skipped = 0;
  if (n > m) {
    head = m / 2;
    resume = n - head;
    skipped = n - 2 * head;
  }
  // Selecting a row refills the same column children, which the base class then writes; a row that
  // fails to load ends the loop.
  for (unsigned i = 0; i < head && selectRow(int(i)); ++i)
    QVYRffNode::dumpXml(out, m, "index", QByteArray::number(i).constData());
  if (skipped != 0) {
    // XML does not allow a double hyphen inside a comment, hence the split of such a pair in the
    // translated text and name.
    out << "<!-- ...\n.\n.\n.\n"
        << tr("... left out %1 out of %2 <%3> nodes ...").arg(skipped).arg(n).arg(QString::fromUtf8(name()))
               .replace(QLatin1String("--"), QLatin1String("- -"))
        << "\n.\n.\n.\n ...-->\n";
  }
  for (unsigned i = resume; i < n && selectRow(int(i)); ++i)
    QVYRffNode::dumpXml(out, m, "index", QByteArray::number(i).constData());
  // The dump moves the cursor, so the list is left without a row even if one was shown before.
  deselectRow();
}

// A row that is already loaded is not read again, so its unsaved column edits survive.
void QVYRffList::updateChildren() { selectRow(current); }

void QVYRffList::commit() {
  if (current != -1 && unsigned(current) < unsigned(rows) && loaded) storeRow();
}

// The index belongs to the path only while a row is loaded, which is why selectRow and setRowCount
// invalidate the cached path whenever the current row changes.
void QVYRffList::computePath() {
  QVYRffNode::computePath();
  if (isRowLoaded()) pathCache += '#' + QByteArray::number(current);
}

// Duplicates the selected rows behind themselves through a private clipboard, leaving the
// application's one alone: rows 3 to 5 are pasted at 6. Without selected rows, row 0 serves as the
// template, and an empty list gets a new first record.
void QVYRffList::grow(const QVYRffSelection& sel) {
  if (sel.hasRows()) {
    QVYRClipboard local;
    copyRange(&local, sel.first(), sel.last());
    if (!local.isEmpty()) {
      const QVYRffSelection after(sel.nodepath(), sel.last() + 1);
      pasteClipboard(&local, after);
    }
  } else if (rows != 0) {
    grow(QVYRffSelection(sel.nodepath(), 0));
  } else {
    createItem();
  }
}

bool QVYRffList::selectRow(int row) {
  if (row == -1) {
    // This has to come first, because setRowCount forgets the row without storing it.
    commitIfLoaded();
    setRowCount(rows);
    invalidateChildren();
    invalidatePath();
    return isRowLoaded();
  }
  if (row != current || !loaded) {
    if (unsigned(row) < unsigned(rows)) {
      // Must run while current still names the old row: loadRow overwrites the column children,
      // and storeRow would otherwise write to the wrong record.
      commitIfLoaded();
      if (loadRow(row)) {
        current = row;
        loaded = true;
        invalidatePath();
      } else {
        deselectRow();
      }
    } else {
      // Stepping past the last row lands here, so a selectNextRow loop ends with false and no row
      // shown.
      deselectRow();
    }
  }
  return isRowLoaded();
}

bool QVYRffList::selectNextRow() {
  if (current == -1) return false;
  return selectRow(current + 1);
}

QString QVYRffList::rowText(int row, const char* relativePath) {
  if (!selectRow(row)) return QString();
  if (auto* value = qobject_cast<QVYRffValue*>(findNode(relativePath, 3))) return value->text();
  return QString();
}

void QVYRffList::removeRecords(unsigned first, unsigned last, void* item, int childIndex, RecArrayAccessor accessor) {
  if (last < first) return;
  const int32_t code = RecArrayChildRemove(item, childIndex, accessor, first, rangeCount(first, last));
  if (code != RECARRAY_OK)
    QVYRApplication::message(tr("[ERROR] Remove range %1 - %2 from list node \"%3\" failed with error code %4.")
                                 .arg(first)
                                 .arg(last)
                                 .arg(QString::fromStdString(pathWithoutIndex()))
                                 .arg(code),
                             true);
}

void QVYRffList::copyRecords(QVYRClipboard* clip, unsigned first, unsigned last, void* item, int childIndex,
                             RecArrayAccessor accessor) {
  if (last < first || !clip) return;
  const int32_t count = rangeCountSigned(first, last);
  uint32_t length = 0;
  // The first call passes no buffer and only asks for the length; the second fills the clipboard
  // entry made with that length.
  int32_t code = RecArrayChildCopyRange(nullptr, &length, item, childIndex, accessor, first, count);
  void* data = nullptr;
  if (code == RECARRAY_OK) {
    // The clipboard takes its size as an int, so a longer block is reported as lack of memory
    // instead of being narrowed.
    if (length > uint32_t(std::numeric_limits<int>::max())) {
      code = RECARRAY_ERR_NO_MEMORY;
    } else {
      clip->setEntry(nullptr, int(length), path().constData(), QVYRClipboard::kAppend);
      int size = 0;
      clip->lastData(&data, &size);
      if (data) {
        uint32_t room = uint32_t(size);
        code = RecArrayChildCopyRange(data, &room, item, childIndex, accessor, first, count);
        // A failed second call may leave the new entry partly filled, so it must not stay
        // available for pasting.
        if (code != RECARRAY_OK) clip->clear();
      }
    }
  }
  if (data && code == RECARRAY_OK) return;
  QVYRApplication::message(tr("[ERROR] Copy range %1 - %2 from list node \"%3\" to clipboard failed with error code %4.")
                               .arg(first)
                               .arg(last)
                               .arg(QString::fromStdString(pathWithoutIndex()))
                               .arg(code),
                           true);
}

void QVYRffList::createInitialRecord(void* item, int childIndex, RecArrayAccessor accessor) {
  const int32_t code = RecArrayChildCreateInitial(item, childIndex, accessor);
  if (code != RECARRAY_OK)
    QVYRApplication::message(tr("[ERROR] Create initial item for list node \"%1\" failed with error code %2.")
                                 .arg(QString::fromStdString(pathWithoutIndex()))
                                 .arg(code),
                             true);
}

void QVYRffList::fixupRecords(int mode, void* item, int childIndex, RecArrayAccessor accessor) {
  if (mode <= FixupNothing) return;
  if (mode == FixupSort)
    RecArrayChildSort(item, childIndex, accessor);
  else if (mode >= FixupSortUnique)
    RecArrayChildSortUnique(item, childIndex, accessor);
  // Sorting and dropping duplicates change which record an index means, so the recount also leaves
  // the list without a current row.
  setRowCount(int(RecArrayChildCount(item, childIndex, accessor)));
}

void QVYRffList::ensureColumns() {
  if (!entry || entry->size() != 0) return;
  // When the caller has already opened an update, the columns join it; otherwise one is opened and
  // closed here.
  if (entry->inUpdate()) {
    createColumns();
  } else {
    entry->prepareUpdate();
    createColumns();
    entry->finishUpdate(false);
  }
  if (columns.isEmpty())
    for (QVYRffNode* c : children(Always)) columns.append(QByteArray(c->name()));
}
