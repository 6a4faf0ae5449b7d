// Grid cells: styles per label kind, the paths labels stand for, selection
// painting, clicks passed on to the grid view, and the value edit field.
#include "nodes/gridcells.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "nodes/ffwidget.h"
#include "nodes/gridmetrics.h"
#include "nodes/file.h"
#include "nodes/node.h"
#include "nodes/value.h"
#include "nodes/xnode.h"

namespace {

// name below base; the file root "/" takes no second slash.
QByteArray joinPath(const QByteArray& base, const char* name) {
  QByteArray p = base;
  // An empty base also gets the slash, so "" and "a" give "/a", and "/t" and "a" give "/t/a".
  if (!p.endsWith('/')) p += '/';
  p += name;
  return p;
}

}  // namespace

// ---- labels

QVYRffLabel::QVYRffLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags), grid(qobject_cast<QVYRffWidget*>(parent)) {
  // Font text is data: never interpreted as markup.
  setTextFormat(Qt::PlainText);
  setFixedHeight(QVYRffGrid::lineHeight + 2 * QVYRffGrid::vMargin);
  setKind(Plain);
}

QVYRffLabel::~QVYRffLabel() = default;

// Empty when the label's parent is not a grid widget; a path built on it then has no grid part.
QByteArray QVYRffLabel::gridPath() const {
  return grid ? QByteArray::fromStdString(grid->xnode().path()) : QByteArray();
}

// Stores the path and calls nodePath() only for its side effect: it refreshes strippedPath, which
// isSelected() reads without recomputing. Assigning path directly would leave the highlight
// testing the old node.
void QVYRffLabel::setPath(const QByteArray& p) {
  path = p;
  nodePath();
}

void QVYRffLabel::setKind(int kind) {
  // labelKind starts at -1, so the constructor's setKind(Plain) still gets through. A repeated
  // kind returns before connectWatch(), so a caller that keeps the kind but may have a new owner
  // must rewire the watch itself.
  if (kind == labelKind) return;
  labelKind = kind;
  const bool panel = kind == Header || kind == RowIndex;
  setFrameStyle(panel ? (QFrame::StyledPanel | QFrame::Raised) : 0);
  setFont(kind == Description || kind == Information ? QVYRffGrid::boldFont : QVYRffGrid::textFont);
  const bool centred = kind == Header || kind == RowIndex || kind == SqueezeToggle;
  setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  setAutoFillBackground(false);
  connectWatch();
}

// Leaves at most one format connection, and only for Description and Information labels. The
// previous owner is dropped first, then any link from the current owner is cut before connecting,
// because a second connect would run watchFormat twice per signal.
void QVYRffLabel::connectWatch() {
  QObject* owner = grid ? grid->xnode().owner() : nullptr;
  if (watched && watched != owner) disconnect(watched, nullptr, this, nullptr);
  watched = owner;
  if (!owner) return;
  disconnect(owner, nullptr, this, nullptr);
  auto* file = qobject_cast<QVYRffFile*>(owner);
  if (file && (labelKind == Description || labelKind == Information))
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffLabel::watchFormat);
}

void QVYRffLabel::setStructHeader(int column) {
  static const char* const titles[4] = {QT_TR_NOOP("Type"), QT_TR_NOOP("Name"), QT_TR_NOOP("Value"),
                                        QT_TR_NOOP("Comment")};
  setPath(gridPath());
  setKind(Header);
  // Columns outside 0 to 3 show "void" instead of reading past the titles.
  forceText(column >= 0 && column < 4 ? tr(titles[column]) : QStringLiteral("void"));
}

void QVYRffLabel::setColumnHeader(const char* name) {
  setPath(gridPath());
  setKind(Header);
  const QByteArray n = name ? name : "";
  if (n == "#i#")
    forceText(QStringLiteral("#"));
  else if (n == "#c#")
    forceText(tr("Comment"));
  else
    forceText(QString::fromUtf8(n));
}

// The row is appended to the grid's path as an index: row 3 of a grid on "/t" gives "/t#3".
// nodePath() then yields "/t", and the index stays in path for the selection test.
void QVYRffLabel::setRowIndex(int row) {
  setKind(RowIndex);
  setNum(row);
  setPath(gridPath() + "#" + QByteArray::number(row));
}

void QVYRffLabel::setTypeName(QVYRffNode* node) {
  setPath(node ? node->path() : QByteArray());
  setKind(TypeName);
  forceText(QVYRff::valueTypeName(node));
}

void QVYRffLabel::setNodeName(const char* name) {
  setPath(joinPath(gridPath(), name ? name : ""));
  setKind(NodeName);
  forceText(QString::fromUtf8(name ? name : ""));
}

void QVYRffLabel::setSqueezeToggle(const char* rest) {
  const char* r = rest ? rest : "";
  // A rest that starts with '#' names a list cell and joins without a slash: "/t" and "#2/sub"
  // give "/t#2/sub". A plain name gets one: "/t/sub".
  setPath(*r == '#' ? gridPath() + r : joinPath(gridPath(), r));
  QObject* owner = grid ? grid->xnode().owner() : nullptr;
  auto* ownerNode = qobject_cast<QVYRffNode*>(owner);
  const bool exists = ownerNode && ownerNode->findNode(path.constData(), 3);
  forceText(exists ? QStringLiteral("+") : QStringLiteral("-"));
  setKind(SqueezeToggle);
  // Qt delivers no mouse clicks to a disabled widget, so a toggle whose node was not found cannot
  // be pressed.
  setEnabled(exists);
}

void QVYRffLabel::setNodeDescription(QVYRffNode* node) {
  setPath(node ? node->path() : QByteArray());
  // When the label is already a Description, setKind() below returns early, so a changed owner has
  // to be connected here. Without this a reused label would keep listening to the former file.
  if (labelKind == Description && watched != (grid ? grid->xnode().owner() : nullptr)) connectWatch();
  setKind(Description);
  // The text comes from the node found again through the path, as in watchFormat(), so the first
  // display and later refreshes agree.
  forceText(QVYRff::nodeDescription(labelledNode()));
}

void QVYRffLabel::setNodeInformation(QVYRffNode* node) {
  setPath(node ? node->path() : QByteArray());
  if (labelKind == Information && watched != (grid ? grid->xnode().owner() : nullptr)) connectWatch();
  setKind(Information);
  forceText(QVYRff::nodeInformation(labelledNode()));
}

// The changed path is ignored: a format change anywhere in the file recomputes this label's text.
void QVYRffLabel::watchFormat(const char*) {
  if (labelKind == Description)
    forceText(QVYRff::nodeDescription(labelledNode()));
  else if (labelKind == Information)
    forceText(QVYRff::nodeInformation(labelledNode()));
}

// The label keeps a path, not a node pointer, and searches from the owner on each call. The result
// is null without a grid, with an empty path or when the path is not found.
QVYRffNode* QVYRffLabel::labelledNode() {
  if (!grid) return nullptr;
  auto* owner = qobject_cast<QVYRffNode*>(grid->xnode().owner());
  return owner && !path.isEmpty() ? owner->findNode(path.constData(), 3) : nullptr;
}

// The returned pointer refers to strippedPath and holds only until the next call or path change.
const char* QVYRffLabel::nodePath() {
  strippedPath = path.toStdString();
  QVYRff::stripTrailingIndex(strippedPath);
  return strippedPath.c_str();
}

void QVYRffLabel::forceText(const QString& text) {
  QLabel::clear();
  QLabel::setText(text);
}

void QVYRffLabel::retire() {
  hide();
  setKind(Plain);
}

bool QVYRffLabel::isSelected() {
  if (!grid) return false;
  const QVYRffSelection* s = grid->selection();
  if (!s || !s->hasNode()) return false;
  // A squeeze toggle in a list lights up in two cases: when its row is selected in the parent, or
  // when its own path is selected without an index.
  if (labelKind == SqueezeToggle && grid->xnode().isList()) {
    const int row = QVYRff::pathIndex(path.constData(), 1);
    const QByteArray parent = QVYRff::parentPath(path.constData(), false);
    return s->contains(parent.constData(), unsigned(row)) || s->contains(path.constData(), noindex);
  }
  // A header passes noindex, so it is tested as the node itself and not as one of its rows. Other
  // labels pass the index from their full path with the stripped path: "/t#3" asks for "/t" with
  // row 3.
  if (labelKind == Header) return s->contains(strippedPath.c_str(), noindex);
  return s->contains(strippedPath.c_str(), unsigned(QVYRff::pathIndex(path.constData(), 0)));
}

// Turns a click into a grid action by kind. A header passes a null path to the selection, a toggle
// opens or closes its nested grid whether the click is a left or a context one, and Plain labels
// do nothing.
void QVYRffLabel::select(bool extend, bool context) {
  if (!grid) return;
  switch (labelKind) {
    case RowIndex:
    case TypeName:
    case NodeName:
    case Description:
    case Information:
      grid->updateSelection(path.constData(), extend, false, context);
      break;
    case SqueezeToggle:
      grid->toggleSqueezeIn(path.constData(), extend);
      break;
    case Header:
      grid->updateSelection(nullptr, extend, false, context);
      break;
    default:
      break;
  }
}

void QVYRffLabel::mousePressEvent(QMouseEvent* event) {
  // Other buttons do not select here; the context menu event makes its own selection. Accepting
  // the event keeps it from travelling on to the parent widget.
  if (event->button() == Qt::LeftButton) select(event->modifiers() & Qt::ShiftModifier, false);
  event->accept();
}

void QVYRffLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (grid && labelKind == Header && event->button() == Qt::LeftButton) grid->openNewFFWindow(grid->xnode());
  event->accept();
}

void QVYRffLabel::paintEvent(QPaintEvent* event) {
  {
    // The inner block destroys this painter before QLabel::paintEvent opens its own; Qt allows
    // only one active painter on a widget at a time.
    QPainter painter(this);
    if (isSelected())
      painter.fillRect(rect(), Qt::yellow);
    else
      painter.eraseRect(rect());
  }
  QLabel::paintEvent(event);
}

void QVYRffLabel::contextMenuEvent(QContextMenuEvent* event) {
  // The toggle may re-lay the grid out; the label may then be reused.
  QPointer<QVYRffWidget> g = grid;
  const QPoint at = event->globalPos();
  select(event->modifiers() & Qt::ShiftModifier, true);
  event->accept();
  if (g) g->popupContextMenu(at);
}

// ---- value edit fields

QVYRffLineEdit::QVYRffLineEdit(QWidget* parent) : QLineEdit(parent), grid(qobject_cast<QVYRffWidget*>(parent)) {
  mediator.attachWidget(this);
  initAppearance();
}

QVYRffLineEdit::~QVYRffLineEdit() = default;

void QVYRffLineEdit::initAppearance() {
  setFixedHeight(QVYRffGrid::lineHeight + 2 * QVYRffGrid::vMargin);
  QPalette p = palette();
  // A factor of 200 halves the brightness of the disabled text, and 150 below makes its background
  // half as bright again.
  p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Disabled, QPalette::Text).darker(200));
  p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Disabled, QPalette::Base).lighter(150));
  setPalette(p);
}

// Binds the field to a node by root and index-free path. Null, or an object that is not a node,
// attaches the null reference instead, which is how retire() unbinds.
void QVYRffLineEdit::setNode(QObject* object) {
  auto* node = qobject_cast<QVYRffNode*>(object);
  if (node) {
    updateFont(node);
    // The same binding as attaching a reference made from the node, without
    // a temporary reference: cells are rebound on every scroll step.
    mediator.reference().setOwnerPath(node->rootNode(), node->pathWithoutIndex());
    mediator.updateWidget();
  } else {
    mediator.attachNode(QVYRffXNode::nullReference());
  }
}

void QVYRffLineEdit::updateFont(QObject* node) {
  auto* v = qobject_cast<QVYRffValue*>(node);
  // Free text, null and nodes that are not values use the text font; other value types use the
  // value font.
  setFixedFont(v && v->type() != QVYRValidator::FreeText);
}

void QVYRffLineEdit::setFixedFont(bool fixed) {
  // Rebinding between values of the same font class skips setFont and the relayout it causes.
  if (fixed == fixedFont) return;
  setFont(fixed ? QVYRffGrid::valueFont : QVYRffGrid::textFont);
  fixedFont = fixed;
}

void QVYRffLineEdit::takeFocus() { setFocus(Qt::OtherFocusReason); }

void QVYRffLineEdit::retire() {
  hide();
  setNode(nullptr);
}

void QVYRffLineEdit::mousePressEvent(QMouseEvent* event) { QLineEdit::mousePressEvent(event); }

void QVYRffLineEdit::keyPressEvent(QKeyEvent* event) {
  // The grid sees each key first; one it handles never reaches the text.
  if (grid && grid->handleKey(event)) return;
  QLineEdit::keyPressEvent(event);
}

void QVYRffLineEdit::focusInEvent(QFocusEvent* event) {
  if (grid) {
    // The local string owns the characters, so the pointer handed over stays valid even if the
    // selection update rebinds this field.
    const std::string p = xnode().path();
    grid->updateSelection(p.c_str(), false, true, true);
  }
  QLineEdit::focusInEvent(event);
}
