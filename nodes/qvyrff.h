// The mix-in of the node framework: no data and no virtual operations, a base
// of the node, selection and interface classes, carrying the framework's
// shared static functions. The path functions work on 8-bit path texts:
// names joined by "/", ".." for the parent, "#n" for row n of a list.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <string>
#include <type_traits>

class QObject;
class QVYRffList;
class QVYRffNode;
class QVYRffNodeDictionary;
class QVYRffValue;

class QVYRff {
 public:
  // "No row" wherever rows are passed: all 32 bits set.
  static constexpr unsigned noindex = 0xFFFFFFFFu;

  // Splits off the first component: name cleared, index -1; one leading "/"
  // is skipped; the name runs to "/", "#" or the end; "#n" sets index (-1
  // when unreadable). Returns the text after the next "/", or null at the end
  // (and for a null path).
  static const char* splitPath(const char* path, std::string& name, int& index);
  // Skips the longest common start of name and path (the caller checks that
  // the whole name matched), then an index "#n" (read into index, else -1).
  // Returns the text after a "/" there, else the end of the text; null when
  // either text is null.
  static const char* matchPath(const char* name, const char* path, int& index);
  // The path up to its last "/" (a null array when there is none, empty when
  // that "/" is the first character); without keepIndex a row index on the
  // new last component is cut off too.
  static QByteArray parentPath(const char* path, bool keepIndex);
  // name#index/rest
  static QByteArray indexedPath(const char* name, unsigned index, const char* rest);
  // The text after the last "/", the whole text without one; null for null.
  static const char* lastPathComponent(const char* path);
  // all: every "#digits" removed; otherwise only one at the very end.
  static QByteArray stripIndices(const char* path, bool all);
  // Cuts the text at its last "#" when no "/" follows that "#".
  static std::string& stripTrailingIndex(std::string& path);
  // Erases every "#" with the text after it up to the next "/"; echoes the
  // input and the result on standard output.
  static std::string& stripAllIndices(std::string& path);
  // Equal after cutting a row index off the last component of each.
  static bool isSamePath(const char* a, const char* b);
  // Equal when every row index on both sides is skipped.
  static bool isSamePathIgnoringIndices(const char* a, const char* b);
  // Byte-wise prefix test; false for an empty or null prefix.
  static bool isPathPrefix(const char* prefix, const char* path);
  static bool isPathRelated(const char* a, const char* b);
  // The row number carried by one component: component >= 0 counts from the
  // end (0 is the last), < 0 from the front (-1 is the text before the first
  // "/"); -1 when that component has no readable index.
  static int pathIndex(const char* path, int component);

  // Paths longer than this are refused by the node lookup.
  static constexpr int maxPathLength = 1023;

  // ---- file kinds and checks (nodes/filekind.h) ----
  // The kind of the file at path by its suffix (the FileKind codes).
  static int fileType(const QString& path);
  // Flag 2: the file, or the folder of a file not yet there, is writable;
  // else flag 1: the file is readable; else true. False for an empty path.
  static bool fileAccess(const QString& path, unsigned flags);
  static bool isFileType(const QString& path, int kind);
  // The path is of the kind and may be accessed as flags ask; else one
  // message and false.
  static bool checkFile(const QString& path, int kind, unsigned flags);
  // The message for a file of a kind that cannot be opened.
  static void reportFileType(const QString& path, int kind);
  // The file a save of path replaces, checked just before anything is
  // written: a symbolic link is followed to its file; the file (or, when it
  // is not there yet, its folder) must be writable, and so must the folder,
  // where the new file is made and renamed. Otherwise one message (a link
  // that leads nowhere, a folder that does not exist, access denied) and an
  // empty result.
  static QString saveTarget(const QString& path);
  // Test seams: the write-permission test behind fileAccess and saveTarget,
  // and the read-permission test behind fileAccess (null restores the file
  // system's own). Tests that run as root put in ones that refuse what an
  // ordinary user may not write or read.
  using WriteTest = bool (*)(const QString& path);
  static void setWriteTest(WriteTest test);
  using ReadTest = bool (*)(const QString& path);
  static void setReadTest(ReadTest test);

  // ---- node utilities (nodes/nodeutil.h) ----
  // Application name, file name, node path and the node's description.
  static QString windowTitle(QVYRffNode* node);
  // A fresh C-heap copy of the value's text in *target (the old one freed).
  static bool moveValue(char** target, QVYRffValue* node);
  // The value's bytes in the width of its type into a field of size bytes.
  static bool moveValue(void* target, QVYRffValue* node, int size);
  static QList<QByteArray> visibleColumnNames(QVYRffList* list, const QSet<QByteArray>* hidden);
  static bool isValue(const QObject* object);
  static bool isList(const QObject* object);
  static bool isFile(const QObject* object);
  static bool isIntegerValue(const QObject* object);
  static bool isFloatValue(const QObject* object);
  static bool isIntegerType(const QVYRffValue* node);
  static bool isFloatType(const QVYRffValue* node);
  // Whether glyph display show flags ask for image, outline, points or numbers.
  static bool showsGlyphData(unsigned showFlags);

  // ---- node dictionary (nodes/dictionary.h) ----
  // The dictionary of the process; null until the application installs one.
  static QVYRffNodeDictionary* nodeDictionary;
  static QString nodeTitle(QVYRffNode* node);
  static QString pathDescription(const QString& path);
  static QString nodeDescription(QVYRffNode* node);
  static QString nodeInformation(QVYRffNode* node);
  static QString valueTypeName(QVYRffNode* node);

  // ---- node creation (nodes/templates.h) ----
  // Keeps previous when it is a T, else deletes it and makes a new T with a
  // null record under parent (with name for the classes that take one).
  template <class T>
  static T* ensureNode(QObject* previous, QVYRffNode* parent);
  template <class T>
  static T* ensureNode(QObject* previous, QVYRffNode* parent, const char* name);
  // The same, then the record is attached (setIntern), also to a kept node.
  template <class T, class R>
    requires(!std::is_same_v<std::remove_cv_t<R>, char>)
  static T* ensureNode(QObject* previous, QVYRffNode* parent, R* record);
  template <class T, class R>
  static T* ensureNode(QObject* previous, QVYRffNode* parent, const char* name, R* record);
  // Byte-wise equality of two texts.
  static bool isEqual(const char* a, const char* b);
};
