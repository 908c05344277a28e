// Helpers of the window tests: fixture paths, and answering modal dialogs so that a test
// never waits for a user.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessaly::gui::window_testing {

inline std::string Text(const QVariant& value) { return value.toString().toStdString(); }

inline std::optional<QString> FixturePath(const char* name) {
  const char* folder = std::getenv("TESSALY_FIXTURES");
  if (folder == nullptr) return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  if (!std::filesystem::exists(path)) return std::nullopt;
  return QString::fromStdString(path.string());
}

// The project's sample table, else the shared fixture with every field type.
inline std::optional<QString> SampleTable() {
  const std::filesystem::path sample = std::filesystem::path(TESSALY_SAMPLES_DIR) / "sample.dat";
  if (std::filesystem::exists(sample)) return QString::fromStdString(sample.string());
  return FixturePath("alltypes.dat");
}

// Hands every modal widget that appears (a dialog, a message box, the progress dialog) to
// `answer`, which must close it or let it be.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) answer_(modal);
    });
    timer_.start();
  }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
};

// Cancels every modal dialog, noting the last one's title and label.
class ModalCanceller : public ModalAnswerer {
 public:
  ModalCanceller()
      : ModalAnswerer([this](QWidget* modal) {
          title_ = modal->windowTitle();
          if (auto* input = qobject_cast<QInputDialog*>(modal)) label_ = input->labelText();
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }) {}
  QString title_;
  QString label_;
};

}  // namespace tessaly::gui::window_testing
