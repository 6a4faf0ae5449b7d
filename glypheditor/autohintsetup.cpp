// "Autohinting" preferences page.
#include "glypheditor/autohintsetup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const char* const flagCaptions[QVYRAutohintingSetup::flagCount] = {
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Straight Stems"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Curve Stems"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Diagonal Stems"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Ignore Baselines"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Autohint all unhinted glyphs when saving font."),
};
const char* const keyCaptions[QVYRAutohintingParameters::keyCount] = {
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Baseline"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Baseline overshoot"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Ascender"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Ascender overshoot"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "x-height"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "x-height overshoot"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Cap height"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Cap height overshoot"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Figure height"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Figure height overshoot"),
    QT_TRANSLATE_NOOP("QVYRAutohintingSetup", "Descender"),
};

QString codeText(int32_t code) {
  return code < 0 ? QString::number(code) : QString("0x%1").arg(code, 4, 16, QChar('0'));
}

// The field's number, or fallback when the field was not changed or does
// not read as a number.
double readDouble(const QLineEdit* field, double fallback) {
  if (field->text() == QString::number(fallback)) return fallback;
  bool ok = false;
  const double v = field->text().trimmed().toDouble(&ok);
  return ok ? v : fallback;
}
int32_t readInt(const QLineEdit* field, int32_t fallback) {
  bool ok = false;
  const int v = field->text().trimmed().toInt(&ok, 0);
  return ok ? v : fallback;
}
}  // namespace

QVYRAutohintingSetup::QVYRAutohintingSetup(QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags) {
  if (objectName().isEmpty()) setObjectName("QVYRAutohintingSetup");
  auto* outer = new QVBoxLayout(this);

  auto* flagsGroup = new QGroupBox(tr("Recognition"), this);
  auto* flagsLayout = new QVBoxLayout(flagsGroup);
  for (int i = 0; i < flagCount; ++i) {
    auto* box = new QCheckBox(tr(flagCaptions[i]), flagsGroup);
    flagsLayout->addWidget(box);
    flagBoxes[size_t(i)] = box;
  }
  outer->addWidget(flagsGroup);

  auto* numbers = new QFormLayout;
  toleranceField = new QLineEdit(this);
  lengthField = new QLineEdit(this);
  bodyField = new QLineEdit(this);
  numbers->addRow(tr("Stem tolerance"), toleranceField);
  numbers->addRow(tr("Stem length"), lengthField);
  numbers->addRow(tr("Body size"), bodyField);
  outer->addLayout(numbers);

  auto* keysGroup = new QGroupBox(tr("Key Characters"), this);
  auto* grid = new QGridLayout(keysGroup);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel(tr("Unicode"), keysGroup), 0, 1);
  grid->addWidget(new QLabel(tr("Glyph index"), keysGroup), 0, 2);
  for (int i = 0; i < QVYRAutohintingParameters::keyCount; ++i) {
    grid->addWidget(new QLabel(tr(keyCaptions[i]), keysGroup), i + 1, 0);
    codeFields[size_t(i)] = new QLineEdit(keysGroup);
    gidFields[size_t(i)] = new QLineEdit(keysGroup);
    grid->addWidget(codeFields[size_t(i)], i + 1, 1);
    grid->addWidget(gidFields[size_t(i)], i + 1, 2);
  }
  outer->addWidget(keysGroup);
  outer->addStretch();
  setParameters(shown);
}

void QVYRAutohintingSetup::setParameters(const QVYRAutohintingParameters& params) {
  shown = params;
  for (int i = 0; i < flagCount; ++i) flagBoxes[size_t(i)]->setChecked(params.flags() & (1u << i));
  bodyField->setText(QString::number(params.bodySize()));
  toleranceField->setText(QString::number(params.stemTolerance()));
  lengthField->setText(QString::number(params.stemLength()));
  for (int i = 0; i < QVYRAutohintingParameters::keyCount; ++i) {
    codeFields[size_t(i)]->setText(codeText(params.unicodes()[size_t(i)]));
    gidFields[size_t(i)]->setText(QString::number(params.gids()[size_t(i)]));
  }
}

void QVYRAutohintingSetup::parameters(QVYRAutohintingParameters& params) const {
  // Bits the page has no box for are kept from what was shown.
  uint32_t flags = shown.flags() & ~((1u << flagCount) - 1);
  for (int i = 0; i < flagCount; ++i)
    if (flagBoxes[size_t(i)]->isChecked()) flags |= 1u << i;
  params.setFlags(int(flags));
  params.setBodySize(readDouble(bodyField, shown.bodySize()));
  params.setStemTolerance(readDouble(toleranceField, shown.stemTolerance()));
  params.setStemLength(readDouble(lengthField, shown.stemLength()));
  QVYRAutohintingParameters::KeyValues codes{};
  QVYRAutohintingParameters::KeyValues gids{};
  for (int i = 0; i < QVYRAutohintingParameters::keyCount; ++i) {
    codes[size_t(i)] = readInt(codeFields[size_t(i)], shown.unicodes()[size_t(i)]);
    gids[size_t(i)] = readInt(gidFields[size_t(i)], shown.gids()[size_t(i)]);
  }
  params.setUnicodes(codes);
  params.setGids(gids);
}
