// The window's desktop services: registering as the viewer of tables, the update check
// (on a worker thread, so the window never waits for the network) and the support mail.
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <filesystem>
#include <thread>

#include "base/error.h"
#include "config/desktop_integration.h"
#include "config/update_check.h"
#include "gui/main_window.h"
#include "model/settings.h"

namespace tessaly::gui {

namespace {

// The recipient that SendSupportMail passes to xdg-email as its last argument.
constexpr const char* kSupportAddress = "support@tessaly.korvath.example";

// The running program's path is read through the /proc/self/exe link. If that link cannot be read
// (read_symlink sets the error), Qt's application file path is used instead.
std::filesystem::path ProgramPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()) : self;
}

}  // namespace

// A success text from RegisterDesktopViewer is shown as a plain message, and the text of a thrown
// Error is shown as an error. Other exception types are not caught here; UnregisterAsViewer below
// does the same.
void MainWindow::RegisterAsViewer() {
  try {
    ShowMessage(QString::fromStdString(RegisterDesktopViewer(CurrentDesktopFolders(), ProgramPath())), false);
  } catch (const Error& e) {
    ShowMessage(QString::fromStdString(e.what()), true);
  }
}

void MainWindow::UnregisterAsViewer() {
  try {
    ShowMessage(QString::fromStdString(UnregisterDesktopViewer(CurrentDesktopFolders())), false);
  } catch (const Error& e) {
    ShowMessage(QString::fromStdString(e.what()), true);
  }
}

// startDetached does not wait for the mail program. It returns false only when xdg-email itself
// cannot be started.
void MainWindow::SendSupportMail() {
  const QString subject = QString::fromLatin1(kApplicationTitle) + QStringLiteral(" support needed");
  if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                               {QStringLiteral("--subject"), subject, QString::fromLatin1(kSupportAddress)}))
    ShowMessage(tr("No e-mail program could be started (xdg-email)."), true);
}

// Asked from the worker thread; the dialog itself runs on the window's thread.
std::optional<ProxyCredentials> MainWindow::AskProxyCredentials() {
  // If either dialog is cancelled, the result is nullopt, so the caller never gets a user without
  // a password.
  bool ok = false;
  const QString user =
      QInputDialog::getText(this, tr("Proxy Server authorization"), tr("User ID:"), QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  const QString password = QInputDialog::getText(this, tr("Proxy Server authorization"), tr("Password:"),
                                                 QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return ProxyCredentials{user.toStdString(), password.toStdString()};
}

void MainWindow::CheckForUpdatesOnline() {
  UpdateCheckOptions options;
  options.address = CurrentSettings().updateUrl;
  // The QPointer turns null once the window is destroyed. Both the worker thread and the proxy
  // callback check it before touching the window.
  QPointer<MainWindow> window(this);
  options.askProxyCredentials = [window]() -> std::optional<ProxyCredentials> {
    std::optional<ProxyCredentials> credentials;
    // BlockingQueuedConnection runs the dialogs on the window's thread and blocks the worker until
    // they close. That is why credentials, a local of the worker, can be captured by reference.
    if (window)
      QMetaObject::invokeMethod(
          window, [window, &credentials] { credentials = window->AskProxyCredentials(); },
          Qt::BlockingQueuedConnection);
    return credentials;
  };
  // The options are copied into the detached thread, which lives on after this method returns and
  // is never joined.
  std::thread([window, options] {
    QString message;
    bool error = false;
    try {
      message = QString::fromStdString(CheckForUpdates(options, TESSALY_VERSION));
    } catch (const Error& e) {
      message = QString::fromStdString(e.what());
      error = true;
    }
    // An empty result shows nothing. The call is queued to the window's thread, because
    // ShowMessage touches widgets.
    if (window && !message.isEmpty())
      QMetaObject::invokeMethod(window, [window, message, error] { window->ShowMessage(message, error); });
  }).detach();
}

}  // namespace tessaly::gui
