#pragma once
// The Options dialog: population, worker length, colour and life span of new nests,
// the next world's grid size and food, and the two scent strengths of the running
// world. Several boxes store their setting at every change of their text (so the
// dialog previews); OK stores the rest, Cancel puts back what the dialog changed.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "simulation/world.h"
#include "simulation/world_creation.h"
#include "windows/options_rules.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QSlider;
class QPushButton;

namespace ants {

class frmOptions : public QDialog {
  Q_OBJECT

 public:
  // Creates the dialog hidden and runs its load step, FillOptions, which runs the
  // change rules of every box it fills.
  explicit frmOptions(World& world, QWidget* parent = nullptr);

  // The controls the New command reads: both grid boxes, the worker length and the
  // life-span slider.
  NewWorldInputs NewCommandInputs() const;

  // The settings Cancel restores: those in force when the dialog was opened.
  void RememberSettingsForCancel(const GlobalSettings& settings) { cancelSettings_ = settings; }

  // Fills the controls from the settings; each text assignment runs its box's rule.
  void FillOptions();

  // OK's work. Refuses (with a message naming the box) and stores nothing when a box
  // holds a value that does not fit; returns whether it stored.
  bool ApplyOptions();

  // Called by OK once it has stored the seed box in World::RandomSeed.
  void SetSeedApplied(std::function<void()> applied) { seedApplied_ = std::move(applied); }

  // Start-up raises these maxima on the dialog it creates and destroys at once.
  QSlider* sliFoodRate() const { return sliFoodRate_; }
  QSlider* sliFoodTrace() const { return sliFoodTrace_; }
  QSlider* sliNestTrace() const { return sliNestTrace_; }

 public slots:
  void accept() override;  // OK: stores and closes, or stays open on a refused value
  void reject() override;  // Cancel, Escape or the title bar: restores and closes

 protected:
  void done(int result) override;

 private:
  void CreateControls();
  // The largest font up to 8 points at which every label fits its design width.
  void FitFont(QGroupBox* frame);
  void FitGridBoxes();
  OptionsTexts Texts() const;

  // The change rules; each runs whenever its box's text changes.
  void txtNumAnts_Change();
  void txtAntSize_Change();
  void txtAntsColour_Change(QLineEdit* box);
  void txtGridDimX_Change();
  // Cuts the wanted worker length to half a cell of the grid the size boxes hold.
  void ApplyWorkerLengthRule();
  double CellSizeForWorkerLength() const;

  World& world_;
  GlobalSettings cancelSettings_;
  // The worker length as typed or filled, before any cut: a wider grid typed and then
  // taken back gives the length back.
  std::string wantedAntSize_;
  bool cuttingAntSize_ = false;
  bool filling_ = false;  // FillOptions sets the sliders; only a user's move stores them

  QLineEdit* txtNumAnts_ = nullptr;
  QLineEdit* txtAntSize_ = nullptr;
  QLineEdit* txtAntsRed_ = nullptr;
  QLineEdit* txtAntsGreen_ = nullptr;
  QLineEdit* txtAntsBlue_ = nullptr;
  QFrame* picAntColor_ = nullptr;
  QSlider* sliLifeSpan_ = nullptr;
  QLineEdit* txtGridDimX_ = nullptr;
  QLineEdit* txtGridDimY_ = nullptr;
  QLineEdit* txtRandomSeed_ = nullptr;
  std::function<void()> seedApplied_;
  QSlider* sliFoodRate_ = nullptr;
  QSlider* sliFoodTrace_ = nullptr;
  QSlider* sliNestTrace_ = nullptr;
  QPushButton* btnAcept_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

// The dialog exists only while used: created hidden (and filled) on first use, by
// opening it or by the New command reading it, and destroyed by OK and Cancel.
class OptionsDialogSlot {
 public:
  OptionsDialogSlot(World& world, QWidget* parent) : world_(world), parent_(parent) {}
  ~OptionsDialogSlot() { Unload(); }
  OptionsDialogSlot(const OptionsDialogSlot&) = delete;
  OptionsDialogSlot& operator=(const OptionsDialogSlot&) = delete;

  // The dialog, created hidden with its load step when it does not exist.
  frmOptions& Load();
  bool IsLoaded() const { return !dialog_.isNull(); }
  void Unload();

  // What the New command reads from the dialog's controls.
  NewWorldInputs NewCommandInputs() { return Load().NewCommandInputs(); }

  // What every dialog this creates calls when OK has stored the seed.
  void SetSeedApplied(std::function<void()> applied) { seedApplied_ = std::move(applied); }

  // mnuOptions_Click: shows the dialog modally (the caller's timers keep running),
  // then destroys it.
  void Show();

 private:
  World& world_;
  QWidget* parent_;
  QPointer<frmOptions> dialog_;
  std::function<void()> seedApplied_;
};

// The default settings at start-up, then the dialog created and destroyed once: its
// load step derives AntColour from its colour boxes.
void LoadDefaults(World& world, OptionsDialogSlot& options);

}  // namespace ants
