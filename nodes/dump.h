// Node dumps: the XML dump of a node and its loaded subtree (root element
// "VYRFFL", long lists shortened with a comment) and the plain-text dump
// taken through a private temporary file.
#pragma once

#include <QString>

class QIODevice;
class QVYRffNode;

namespace QVYRffDump {

// The whole XML dump of node as text, never shortened unless maxRows asks.
QString xmlText(QVYRffNode* node, unsigned maxRows = 0xFFFFFFFFu);

// The XML dump of node as one well-formed document, as the dump window
// shows and saves it: for a node below the file's root, the declaration and
// a root element "VYRFFL" with the node's path around the node's dump.
QString xmlDocument(QVYRffNode* node, unsigned maxRows = 0xFFFFFFFFu);

// Writes the same document into device as it is produced, so that the
// dump of a huge table costs no more memory than one row of it. False when
// the device refused a write; what was written so far stays.
bool writeXmlDocument(QVYRffNode* node, QIODevice* device, unsigned maxRows = 0xFFFFFFFFu);

// The text dump of node: a list node loses its row first, then the node
// writes into a private temporary file that is read back and removed.
// On failure *ok is false and the failure has been reported.
QString plainText(QVYRffNode* node, bool* ok = nullptr);

// XML text escaping for names, values and attribute values.
QString escaped(const QString& text);

}  // namespace QVYRffDump
