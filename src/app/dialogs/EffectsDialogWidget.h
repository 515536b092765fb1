/*
 * Declares the dialog for the open page's background picture, background music and visual effect.
 * It holds an EffectsDialog and a CatalogPage by reference, so both must outlive it, and it
 * overrides accept, reject and an event filter.
 */
#pragma once

#include <QDialog>

#include "editor/forms/EffectsDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pagora {

class CatalogPage;

// "网页特效": background picture, background music and visual effect of the open page.
class EffectsDialogWidget final : public QDialog {
  Q_OBJECT
 public:
  EffectsDialogWidget(EffectsDialog& logic, CatalogPage& page, QWidget* parent);

  QLineEdit* PictureBox() const { return picture_; }
  QLineEdit* MusicBox() const { return music_; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowState();

  EffectsDialog& logic_;
  CatalogPage& page_;
  QLabel* heading_;
  QLineEdit* picture_;
  QLineEdit* music_;
  QLabel* status_;
  QComboBox* effects_;
  QLabel* description_;
  QPushButton* listen_;
  QPushButton* stop_;
};

}  // namespace pagora
