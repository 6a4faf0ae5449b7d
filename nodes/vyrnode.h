// The children index: through one entry per node, a parent owns the entries
// of its children by name, keeps the order in which they were announced in the
// last update, and runs the update bracket (prepare, announce, finish) on
// which lazy rebuilding of children rests. Misuse of the bracket is reported
// on standard error as lines beginning "[vyrnode error] ".
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <string>

// Writes "[vyrnode error] ", the entry's name and text to standard error and
// flushes.
void vyrnodeReport(const std::string& entryName, const std::string& text);

template <typename T>
class vyrnode {
 public:
  using EntryList = std::list<vyrnode*>;
  using EntryMap = std::map<std::string, vyrnode*>;

  // Iterates the child entries: in announcement order when an order exists,
  // else by name.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = vyrnode*;
    using difference_type = std::ptrdiff_t;
    using pointer = vyrnode**;
    using reference = vyrnode*;

    vyrnode* operator*() const { return useList ? *li : mi->second; }
    iterator& operator++() {
      if (useList)
        ++li;
      else
        ++mi;
      return *this;
    }
    bool operator==(const iterator& o) const { return useList == o.useList && (useList ? li == o.li : mi == o.mi); }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    friend class vyrnode;
    bool useList = false;
    typename EntryList::const_iterator li;
    typename EntryMap::const_iterator mi;
  };

  explicit vyrnode(T payload = T()) : payloadValue(payload) {}
  vyrnode(const vyrnode&) = delete;
  vyrnode& operator=(const vyrnode&) = delete;
  ~vyrnode();

  const std::string& name() const { return entryName; }
  vyrnode* parent() const { return parentEntry; }
  T payload() const { return payloadValue; }
  void setPayload(T p) { payloadValue = p; }
  bool inUpdate() const { return updating; }

  iterator begin() const {
    iterator it;
    it.useList = !order.empty();
    if (it.useList)
      it.li = order.begin();
    else
      it.mi = childMap.begin();
    return it;
  }
  iterator end() const {
    iterator it;
    it.useList = !order.empty();
    if (it.useList)
      it.li = order.end();
    else
      it.mi = childMap.end();
    return it;
  }
  size_t size() const { return order.empty() ? childMap.size() : order.size(); }

  vyrnode* find(const std::string& childName) const {
    auto it = childMap.find(childName);
    return it == childMap.end() ? nullptr : it->second;
  }
  T child(const std::string& childName) const {
    vyrnode* e = find(childName);
    return e ? e->payloadValue : T();
  }

  // Outside an update: registers entry under childName; children are then
  // listed by name.
  void addChild(const std::string& childName, vyrnode* entry);
  void prepareUpdate();
  // Inside an update: registers entry and appends it to the announcement
  // order. A second announcement of the same entry in one update is reported
  // and ignored.
  void updateChild(const std::string& childName, vyrnode* entry);
  void keepChild(const std::string& childName);
  // Inside an update: the registered entries (by name) not announced so far.
  EntryList obsoleteEntries() const;
  // Inside an update: unregisters the entries not announced, deleting them
  // when deleteObsolete is set, and ends the update.
  void finishUpdate(bool deleteObsolete);
  // Outside an update: unregisters entry (not deleted), keeping the order of
  // the others.
  void removeEntry(vyrnode* entry);
  // Outside an update: deletes every child entry.
  void clear();

  // Registers a child entry under a new name in any state, keeping its place
  // in the order. False when the name is held by another entry.
  bool renameChild(vyrnode* entry, const std::string& newName);
  // Unregisters this entry from its parent in any state, without a report.
  void detach() {
    if (parentEntry) parentEntry->unlink(this);
  }

 private:
  bool checkState(bool wantUpdate) const {
    if (updating == wantUpdate) return true;
    vyrnodeReport(entryName, updating ? " : update not finished.\n" : " : update not prepared.\n");
    return false;
  }
  void clearOrder() {
    for (vyrnode* e : order) e->announced = false;
    order.clear();
  }
  // Takes entry out of the map and the order; its parent becomes null.
  void unlink(vyrnode* entry) {
    auto it = childMap.find(entry->entryName);
    if (it != childMap.end() && it->second == entry) childMap.erase(it);
    if (entry->announced) {
      order.erase(entry->orderPos);
      entry->announced = false;
    }
    entry->parentEntry = nullptr;
  }
  void setChild(const std::string& childName, vyrnode* entry);

  std::string entryName;
  vyrnode* parentEntry = nullptr;
  T payloadValue;
  EntryList order;
  EntryMap childMap;
  bool updating = false;
  // This entry's place in its parent's order, while it is announced there.
  bool announced = false;
  typename EntryList::iterator orderPos;
};

template <typename T>
vyrnode<T>::~vyrnode() {
  if (updating) {
    vyrnodeReport(entryName, " : update not finished.\n");
    vyrnodeReport(entryName, " : destructor called within update.\n");
    finishUpdate(true);
  }
  // An entry deleted by its parent's finishUpdate or clear has been
  // unregistered already; one deleted directly unregisters itself, also from
  // a parent in an update, so that the parent never keeps a freed entry.
  if (parentEntry) {
    if (parentEntry->updating)
      parentEntry->unlink(this);
    else
      parentEntry->removeEntry(this);
  }
  clear();
}

template <typename T>
void vyrnode<T>::setChild(const std::string& childName, vyrnode* entry) {
  if (!entry) return;
  auto it = childMap.find(childName);
  if (it != childMap.end() && it->second == entry) return;
  if (it != childMap.end() && it->second) {
    vyrnodeReport(entryName, " : child \"" + childName + "\" registered twice, the earlier entry is dropped.\n");
    vyrnode* old = it->second;
    unlink(old);
    delete old;
  }
  if (entry->parentEntry) entry->parentEntry->unlink(entry);
  childMap[childName] = entry;
  entry->entryName = childName;
  entry->parentEntry = this;
}

template <typename T>
void vyrnode<T>::addChild(const std::string& childName, vyrnode* entry) {
  if (!checkState(false)) {
    vyrnodeReport(entryName, " : add child request within update.\n");
    return;
  }
  clearOrder();
  setChild(childName, entry);
}

template <typename T>
void vyrnode<T>::prepareUpdate() {
  if (!checkState(false)) {
    vyrnodeReport(entryName, " : prepare update request within update.\n");
    return;
  }
  clearOrder();
  updating = true;
}

template <typename T>
void vyrnode<T>::updateChild(const std::string& childName, vyrnode* entry) {
  if (!checkState(true)) {
    vyrnodeReport(entryName, " : update child request out of update.\n");
    return;
  }
  if (!entry) return;
  if (entry->parentEntry == this && entry->announced && entry->entryName == childName) {
    vyrnodeReport(entryName, " : child \"" + childName + "\" announced twice in update.\n");
    return;
  }
  setChild(childName, entry);
  if (!entry->announced) {
    entry->orderPos = order.insert(order.end(), entry);
    entry->announced = true;
  }
}

template <typename T>
void vyrnode<T>::keepChild(const std::string& childName) {
  if (vyrnode* e = find(childName)) updateChild(childName, e);
}

template <typename T>
typename vyrnode<T>::EntryList vyrnode<T>::obsoleteEntries() const {
  EntryList out;
  if (!checkState(true)) {
    vyrnodeReport(entryName, " : obsolete value list request out of update.\n");
    return out;
  }
  for (const auto& [key, e] : childMap)
    if (e && !e->announced) out.push_back(e);
  return out;
}

template <typename T>
void vyrnode<T>::finishUpdate(bool deleteObsolete) {
  if (!checkState(true)) {
    vyrnodeReport(entryName, " : finish update request out of update.\n");
    return;
  }
  for (auto it = childMap.begin(); it != childMap.end();) {
    vyrnode* e = it->second;
    if (e && e->announced) {
      ++it;
      continue;
    }
    it = childMap.erase(it);
    if (e) {
      e->parentEntry = nullptr;
      if (deleteObsolete) delete e;
    }
  }
  updating = false;
}

template <typename T>
void vyrnode<T>::removeEntry(vyrnode* entry) {
  if (!entry) return;
  if (!checkState(false)) {
    vyrnodeReport(entryName, " : remove child \"" + entry->entryName + "\" request within update.\n");
    return;
  }
  if (entry->parentEntry == this) unlink(entry);
}

template <typename T>
void vyrnode<T>::clear() {
  if (!checkState(false)) return;
  prepareUpdate();
  finishUpdate(true);
}

template <typename T>
bool vyrnode<T>::renameChild(vyrnode* entry, const std::string& newName) {
  if (!entry || entry->parentEntry != this) return false;
  if (entry->entryName == newName) return true;
  if (find(newName)) return false;
  auto it = childMap.find(entry->entryName);
  if (it != childMap.end() && it->second == entry) childMap.erase(it);
  childMap[newName] = entry;
  entry->entryName = newName;
  return true;
}
