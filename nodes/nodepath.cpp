// Node paths: the path text functions of the mix-in, the node lookup by path
// with its messages, and the cached path of each node.
#include "nodes/nodepath.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nodes/application.h"

namespace {

// Skips an index "#n" at p (reading n into index, -1 when unreadable) up to
// the next "/" or the end.
const char* readIndex(const char* p, int& index) {
  unsigned value = 0;
  // "#12" gives 12 and "#x" gives -1. The cursor moves on to the "/" either way, so an unreadable
  // index is still skipped as a whole.
  index = std::sscanf(p, "#%u", &value) == 1 ? int(value) : -1;
  while (*p && *p != '/') ++p;
  return p;
}

// The path with every "#..." up to the next "/" removed.
std::string withoutIndices(const char* path) {
  std::string out;
  // The inner skip stops on the "/" without consuming it, so the next round copies it: "a#1/b#x/c"
  // becomes "a/b/c".
  for (const char* p = path; *p;) {
    if (*p == '#') {
      while (*p && *p != '/') ++p;
    } else {
      out += *p++;
    }
  }
  return out;
}

// The path with the row index of its last component cut off.
std::string withoutTrailingIndex(const char* path) {
  std::string s(path);
  const size_t slash = s.rfind('/');
  const size_t hash = s.rfind('#');
  // A "#" before the last "/" belongs to an earlier component and stays: "a#1/b" is unchanged,
  // while "a/b#2" becomes "a/b".
  if (hash != std::string::npos && (slash == std::string::npos || hash > slash)) s.resize(hash);
  return s;
}

}  // namespace

// ---- path texts ---------------------------------------------------------------

const char* QVYRff::splitPath(const char* path, std::string& name, int& index) {
  // "/a#3/b" gives name "a", index 3 and returns "b". The result points into path, so it is valid
  // only as long as the caller's text. "a/" returns a pointer to an empty text and "a" returns
  // null, so a caller can tell the two apart.
  name.clear();
  index = -1;
  if (!path) return nullptr;
  const char* p = path;
  if (*p == '/') ++p;
  const char* start = p;
  while (*p && *p != '/' && *p != '#') ++p;
  name.assign(start, size_t(p - start));
  if (*p == '#') p = readIndex(p, index);
  return *p == '/' ? p + 1 : nullptr;
}

const char* QVYRff::matchPath(const char* name, const char* path, int& index) {
  index = -1;
  if (!name || !path) return nullptr;
  const char* n = name;
  const char* p = path;
  // For name "list" and path "list#4/x" the loop stops at "#", index becomes 4 and "x" is
  // returned. A mismatch merely ends the loop and is not reported through the result.
  while (*n && *p && *n == *p) {
    ++n;
    ++p;
  }
  if (*p == '#') p = readIndex(p, index);
  if (*p == '/') return p + 1;
  return p + std::strlen(p);
}

QByteArray QVYRff::parentPath(const char* path, bool keepIndex) {
  if (!path) return QByteArray();
  const char* slash = std::strrchr(path, '/');
  if (!slash) return QByteArray();
  QByteArray out(path, int(slash - path));
  // A null array means that the path had no "/", so the parent of "/b" has to be empty but not
  // null.
  if (out.isNull()) out = QByteArray("");
  if (!keepIndex) {
    // Without another "/" lastSlash is -1 and the search for "#" starts at 0. The path "a#2/b"
    // first gives "a#2" and then "a".
    const int lastSlash = out.lastIndexOf('/');
    const int hash = out.indexOf('#', lastSlash + 1);
    if (hash >= 0) out.truncate(hash);
  }
  return out;
}

QByteArray QVYRff::indexedPath(const char* name, unsigned index, const char* rest) {
  QByteArray out(name ? name : "");
  out += '#';
  out += QByteArray::number(index);
  // The "/" is added even when rest is null or empty, so "list" with index 5 and no rest gives
  // "list#5/".
  out += '/';
  out += rest ? rest : "";
  return out;
}

const char* QVYRff::lastPathComponent(const char* path) {
  if (!path) return nullptr;
  // The result points into path; a path that ends in "/" gives an empty text, not null.
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

QByteArray QVYRff::stripIndices(const char* path, bool all) {
  if (!path) return QByteArray();
  QByteArray out;
  if (all) {
    for (const char* p = path; *p;) {
      // Only the digits go with the "#", unlike in withoutIndices, which drops everything up to
      // the "/". Here "a#1x/b" becomes "ax/b", there it becomes "a/b".
      if (*p == '#') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p;
      } else {
        out += *p++;
      }
    }
    return out;
  }
  out = QByteArray(path);
  const int hash = out.lastIndexOf('#');
  if (hash >= 0) {
    // A "/" or other non-digit after the last "#" clears the flag, so "a#1/b" stays whole. A bare
    // "#" at the end has nothing to clear it and is cut off.
    bool digits = true;
    for (int i = hash + 1; i < out.size(); ++i) digits &= out[i] >= '0' && out[i] <= '9';
    if (digits) out.truncate(hash);
  }
  return out;
}

std::string& QVYRff::stripTrailingIndex(std::string& path) {
  // Whichever of the two characters comes last decides. The text after "#" is not checked for
  // digits, so "a/b#x" becomes "a/b" too.
  const size_t at = path.find_last_of("/#");
  if (at != std::string::npos && path[at] == '#') path.resize(at);
  return path;
}

std::string& QVYRff::stripAllIndices(std::string& path) {
  std::printf("stripAllIndices(%s) -> ", path.c_str());
  path = withoutIndices(path.c_str());
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  return path;
}

bool QVYRff::isSamePath(const char* a, const char* b) {
  // Two null paths count as the same; a null and a non-null path do not.
  if (!a || !b) return !a && !b;
  return withoutTrailingIndex(a) == withoutTrailingIndex(b);
}

bool QVYRff::isSamePathIgnoringIndices(const char* a, const char* b) {
  if (!a || !b) return !a && !b;
  return withoutIndices(a) == withoutIndices(b);
}

bool QVYRff::isPathPrefix(const char* prefix, const char* path) {
  if (!prefix || !path || !*prefix) return false;
  // Bytes are compared without regard to component borders, so "tab" is a prefix of "table/x".
  return std::strncmp(prefix, path, std::strlen(prefix)) == 0;
}

bool QVYRff::isPathRelated(const char* a, const char* b) { return isPathPrefix(a, b) || isPathPrefix(b, a); }

int QVYRff::pathIndex(const char* path, int component) {
  if (!path) return -1;
  const long length = long(std::strlen(path));
  long at = -1;
  if (component >= 0) {
    // Walking back, each "/" uses up one component. In "a#1/b#2" component 0 meets "#2" at once,
    // and component 1 passes the "/" first and then finds "#1". In "a#1/b" component 0 runs into
    // the "/" before any "#", so the answer is -1.
    int count = component;
    for (long i = length - 1; i >= 0; --i) {
      if (path[i] == '/') {
        if (--count < 0) break;
      } else if (path[i] == '#' && count == 0) {
        at = i;
        break;
      }
    }
  } else {
    // Walking forward, count rises towards 0 at each "/": in "a#1/b#2", -1 finds "#1" and -2 finds
    // "#2". A leading "/" ends an empty first component, so in "/a#1" the index is found with -2.
    int count = component;
    for (long i = 0; i < length; ++i) {
      if (path[i] == '/') {
        if (++count >= 0) break;
      } else if (path[i] == '#' && count == -1) {
        at = i;
        break;
      }
    }
  }
  if (at < 0) return -1;
  long value = 0;
  int digits = 0;
  for (const char* p = path + at + 1; *p >= '0' && *p <= '9'; ++p, ++digits) {
    value = value * 10 + (*p - '0');
    if (value > 0x7FFFFFFF) return -1;
  }
  // A "#" without digits gives -1, so that it is not mistaken for row 0.
  return digits ? int(value) : -1;
}

// ---- node paths ---------------------------------------------------------------

QVYRffNode* QVYRffNode::findNode(const char* nodePath, int flags) {
  // An absolute path counts more than once, because the root is asked again through this same
  // method.
  ++findNodeCounter;
  if (!nodePath || !*nodePath) return this;
  if (*nodePath == '/') {
    QVYRffNode* root = rootNode();
    // One "/" is taken off per call, so "/" alone arrives at the root as an empty path and returns
    // the root itself.
    return root ? root->findNode(nodePath + 1, flags) : nullptr;
  }
  const size_t length = std::strlen(nodePath);
  if (length > size_t(maxPathLength)) {
    QVYRApplication::message(tr("[ERROR] Node path overflow with \"%1\".").arg(QString::fromUtf8(nodePath)), true);
    return nullptr;
  }
  ensureLoaded();
  char buffer[maxPathLength + 1];
  // The length check above guarantees room for the text and its terminator. The copy is needed
  // because the loop cuts components apart by writing zeros into it.
  std::memcpy(buffer, nodePath, length + 1);
  // Without this, "list/" would have an empty component after "list", and the list would be
  // treated as an intermediate node that needs a row.
  if (length > 1 && buffer[length - 1] == '/') buffer[length - 1] = 0;

  QVYRffNode* current = this;
  char* component = buffer;
  while (component && current) {
    char* slash = std::strchr(component, '/');
    char* next = nullptr;
    if (slash) {
      *slash = 0;
      next = slash + 1;
    }
    const char* indexText = nullptr;
    if (char* hash = std::strchr(component, '#')) {
      *hash = 0;
      indexText = hash + 1;
    }
    // An empty component keeps the current node but its index still counts, so "#3" asked of a
    // list selects row 3 of that list.
    if (!*component || std::strcmp(component, ".") == 0) {
      // stays
    } else if (std::strcmp(component, "..") == 0) {
      current = current->parentNode();
    } else {
      current = current->child(component);
    }

    if (current) {
      // The lookup changes lists on its way: an index selects that row, and a list reached as the
      // last component without an index loses its selection. This also holds for a list reached by
      // "." or "..".
      if (auto* list = dynamic_cast<QVYRffRows*>(current)) {
        if (indexText) {
          int row = -1;
          if (std::sscanf(indexText, "%d", &row) != 1) row = -1;
          // A row that is unreadable, negative or refused by the list ends the lookup with null
          // and no message.
          if (row < 0 || !list->selectRow(row)) current = nullptr;
        } else if (next) {
          // The component that follows, up to its own "/".
          const char* end = std::strchr(next, '/');
          const size_t followLength = end ? size_t(end - next) : std::strlen(next);
          // Going up from a list needs no row, so ".." is let through even when no row is loaded.
          const bool up = followLength == 2 && next[0] == '.' && next[1] == '.';
          if (!up && !list->isRowLoaded()) {
            QVYRApplication::message(
                tr("[WARNING] No index given for unloaded intermediate list node \"%1\".").arg(QString::fromUtf8(component)),
                true);
            current = nullptr;
          }
        } else {
          list->deselectRow();
        }
      } else if (indexText) {
        QVYRApplication::message(
            tr("[WARNING] Element index given for none list node \"%1\".").arg(QString::fromUtf8(component)), true);
        current = nullptr;
      }
    }
    // The node must be loaded before its children are looked up in the next round. The last node
    // found is not loaded here.
    if (next && current) current->ensureLoaded();
    component = next;
  }
  return current;
}

void QVYRffNode::computePath() {
  if (!parentPtr) {
    pathCache = "/";
    return;
  }
  // Asking the parent through path() fills the caches of the ancestors as well. The root is "/"
  // already, so no second "/" is added: its child is "/a", not "//a".
  QByteArray p = parentPtr->path();
  if (p != "/") p += '/';
  p += name();
  pathCache = p;
}

QByteArray QVYRffNode::path() {
  if (!pathValid) {
    computePath();
    pathValid = true;
  }
  return pathCache;
}

// Counts slashes, so "/" and "/a" both give 1 and "/a/b" gives 2.
int QVYRffNode::depth() { return int(path().count('/')); }

const std::string& QVYRffNode::pathWithoutIndex() {
  // The reference returned is to a member that is rewritten by each call on this node; copy it to
  // keep it.
  pathNoIndex = path().toStdString();
  stripTrailingIndex(pathNoIndex);
  return pathNoIndex;
}

void QVYRffNode::invalidatePath() {
  // The flag is cleared before the children are visited and signals go out, so a slot that calls
  // path() gets a fresh text. The whole subtree is visited because each descendant's path contains
  // this node's; children signal before their parent.
  pathValid = false;
  for (QVYRffNode* c : children(Always)) c->invalidatePath();
  emit nodePathChanged();
}
